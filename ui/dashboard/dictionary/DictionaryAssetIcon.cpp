#include "ui/dashboard/dictionary/DictionaryAssetIcon.h"

#include "ui/dashboard/dictionary/DictionaryPalette.h"
#include "ui/widgets/SymbolImage.h"

#include <QHash>
#include <QPainter>

namespace {

struct Asset
{
    QString symbol;
    QColor color;
    qreal scale; // of the box the symbol fills: the images carry their own margins
};

const QHash<QString, Asset> &assets()
{
    using namespace dictionarypalette;
    static const QHash<QString, Asset> table{
        {QStringLiteral("dictionary_search"), {QStringLiteral("magnifyingglass"), bodyGrey, 0.5}},
        {QStringLiteral("dictionary_cancel_search"), {QStringLiteral("xmark.circle.fill"), lightGrey, 0.8}},
        {QStringLiteral("dictionary_modification"), {QStringLiteral("pencil"), bodyGrey, 0.5}},
        {QStringLiteral("dictionary_delete"), {QStringLiteral("trash"), bodyGrey, 0.5}},
        {QStringLiteral("dictionary_manager"), {QStringLiteral("book.closed"), dark, 0.9}},
        {QStringLiteral("dictionary_cancel_select"), {QStringLiteral("xmark"), dark, 0.75}},
        {QStringLiteral("dictionary_cancel_normal"), {QStringLiteral("xmark"), lightGrey, 0.75}},
        {QStringLiteral("dictionary_save_select"), {QStringLiteral("tray.and.arrow.down"), editorSurface, 0.9}},
        {QStringLiteral("dictionary_save_normal"), {QStringLiteral("tray.and.arrow.down"), lightGrey, 0.9}},
        {QStringLiteral("dictionary_loading"), {QStringLiteral("arrow.triangle.2.circlepath"), grey, 0.9}},
        {QStringLiteral("dictionary_no_save"), {QStringLiteral("exclamationmark.triangle.fill"), QColor(0xF5, 0xA5, 0x24), 0.7}},
        {QStringLiteral("dictionary_null"), {QStringLiteral("doc.text.magnifyingglass"), lightGrey, 1.0}},
    };
    return table;
}

} // namespace

void paintDictionaryAsset(QPainter &painter, const QString &name, const QRectF &box)
{
    const auto found = assets().constFind(name);
    if (found == assets().cend())
        return;
    const qreal side = std::min(box.width(), box.height()) * found->scale;
    const QRectF symbolBox(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    SymbolImage::paint(painter, found->symbol, symbolBox, found->color);
}
