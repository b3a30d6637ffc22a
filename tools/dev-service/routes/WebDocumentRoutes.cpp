#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace devservice {

namespace {

struct LegalDocument
{
    const char *name;
    const char *title;
};

// The legal documents the document web host renders; any other name is missing.
constexpr std::array<LegalDocument, 4> legalDocuments{{
    {"vendral_privacy", "Privacy policy"},
    {"vendral_agreement", "User agreement"},
    {"vendral_third_party_share_list", "Third-party data sharing"},
    {"personal_information_list_0107", "Personal information collected"},
}};

DevResponse legalDocumentPage(const DevRequest &request)
{
    const QString name = request.query.queryItemValue(QStringLiteral("md"));
    for (const LegalDocument &document : legalDocuments) {
        if (name != QLatin1String(document.name))
            continue;
        const QByteArray title(document.title);
        return DevResponse::raw("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title
                                    + "</title></head>\n<body><h1>" + title
                                    + "</h1>\n<p>This page stands in for the document of the real service.</p></body></html>\n",
                                "text/html; charset=utf-8");
    }
    return DevResponse::raw("<!DOCTYPE html>\n<html><body><p>No such document.</p></body></html>\n", "text/html; charset=utf-8",
                            404);
}

DevResponse standInPage(const QByteArray &title)
{
    return DevResponse::raw("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head>\n<body><h1>"
                                + title + "</h1>\n<p>This page stands in for the page of the real service.</p></body></html>\n",
                            "text/html; charset=utf-8");
}

} // namespace

// The document web host's Markdown page, which shows a legal document named by its "md" query;
// the product's site, which the benefit notice links to; the getting-started page of the wiki,
// which the home guide links to.
void addDocumentRoutes(DevService &service)
{
    service.addRoute("GET", QStringLiteral("/web/md2html/index.html"), &legalDocumentPage);
    service.addRoute("GET", QStringLiteral("/vendral"), [](const DevRequest &) { return standInPage("Vendral"); });
    service.addRoute("GET", QStringLiteral("/wiki/getting-started"),
                     [](const DevRequest &) { return standInPage("Getting started with Vendral"); });
}

} // namespace devservice
