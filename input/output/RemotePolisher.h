#pragma once

#include "input/output/VoiceCommandProcessor.h"

#include <QNetworkAccessManager>
#include <QString>

#include <memory>

class NetworkSessionFactory;
class SettingsStore;

// The cloud polishing stage on this side. The polished text is made by the service and arrives
// with the recognition result, so no request is sent here: the stage refuses in privacy mode and
// otherwise hands the text back trimmed.
class RemotePolisher final : public VoiceCommandProcessor
{
public:
    // `settingsStore` outlives the polisher. The session is made on the route of this moment.
    RemotePolisher(const SettingsStore &settingsStore, const NetworkSessionFactory &sessionFactory);

    // Throw PolisherError (PrivacyModeEnabled) in privacy mode. Neither needs the service's
    // address, so a missing one stops nothing here.
    QString polish(const QString &text) const;
    // The service applies spoken commands within the recognition session, whose result the
    // dictation puts in place of the selection; nothing on this side can apply the instruction.
    // The selection comes back trimmed and otherwise unchanged, which tells the caller that the
    // instruction was not applied.
    QString processVoiceCommand(const QString &selection, const QString &instruction) const override;

    QNetworkAccessManager &session() const { return *m_session; }

private:
    QString trimmedUnlessPrivate(const QString &text) const;

    const SettingsStore &m_settingsStore;
    std::unique_ptr<QNetworkAccessManager> m_session;
};
