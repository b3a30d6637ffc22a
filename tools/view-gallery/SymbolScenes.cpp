#include "tools/view-gallery/SymbolScenes.h"

#include "tools/view-gallery/SceneRegistry.h"

#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include <QPainter>

namespace {

// Every symbol of the set at a size the views use, its name underneath, on a white sheet.
class SymbolSheet : public QWidget
{
public:
    SymbolSheet()
        : m_names(SymbolImage::names())
    {
        const int rows = (int(m_names.size()) + columns - 1) / columns;
        setFixedSize(columns * cell.width(), rows * cell.height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), Qt::white);
        painter.setFont(viewstyle::systemFont(10));
        painter.setPen(viewstyle::grey(0.35));
        for (int index = 0; index < m_names.size(); ++index) {
            const QRect box(QPoint(index % columns * cell.width(), index / columns * cell.height()), cell);
            SymbolImage::paint(painter, m_names.at(index), QRectF(box.center().x() - 16, box.y() + 12, 32, 32),
                               viewstyle::grey(0.1));
            const QRect label = box.adjusted(4, 52, -4, -4);
            painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere, m_names.at(index));
        }
    }

private:
    static constexpr int columns = 5;
    static constexpr QSize cell{200, 80};
    QStringList m_names;
};

} // namespace

void addSymbolScenes(SceneRegistry &registry)
{
    registry.add(QStringLiteral("symbol-set"), QStringLiteral("all"), [] {
        auto sheet = std::make_unique<SymbolSheet>();
        sheet->show();
        return GalleryShot{nullptr, std::move(sheet), nullptr};
    });
}
