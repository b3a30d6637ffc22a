#pragma once

class QNetworkRequest;

// Stamps the application's client headers (platform, version, analytics user id, language) on a
// request built outside the REST layer, replacing values the request already had. The analytics
// id header is set only while an id is known.
void applyClientHeaders(QNetworkRequest &request);
