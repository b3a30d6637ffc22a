#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>

// How far a piece of the live preview has progressed.
enum class RecordingPreviewSegmentStyle {
    interim,
    committed,
    polished
};

// One piece of the capsule's live preview. Every piece the dictation makes gets a fresh id, so
// two pieces with the same text are still told apart.
struct RecordingPreviewSegment
{
    QUuid id = QUuid::createUuid();
    QString text;
    RecordingPreviewSegmentStyle style = RecordingPreviewSegmentStyle::interim;

    friend bool operator==(const RecordingPreviewSegment &, const RecordingPreviewSegment &) = default;
};
Q_DECLARE_METATYPE(QList<RecordingPreviewSegment>)
