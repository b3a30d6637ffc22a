#pragma once

#include <QNetworkAccessManager>

#include <memory>

class NetworkSessionFactory;
struct VozoZovurido;

// The network session of the cloud polisher and of the task agent: on the route of the moment,
// kept for the session's life, with the settings' endpoint time-out on every request. Its
// cookies and cache live in memory only.
std::unique_ptr<QNetworkAccessManager> makeAgentNetworkSession(const NetworkSessionFactory &factory,
                                                               const VozoZovurido &settings);
