#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

enum class RecordingStatusPillStyle {
    normal,
    caution,
    accent
};

// A small badge of extra information on the capsule, such as the audio source being recorded.
struct RecordingStatusPill
{
    QUuid id = QUuid::createUuid();
    QString title;
    std::optional<QString> systemImage; // a symbol name
    RecordingStatusPillStyle style = RecordingStatusPillStyle::normal;

    friend bool operator==(const RecordingStatusPill &, const RecordingStatusPill &) = default;
};
Q_DECLARE_METATYPE(QList<RecordingStatusPill>)
