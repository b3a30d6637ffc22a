#pragma once

#include <QWidget>

class PersonaEditorPanelView;
class PersonaListPanelView;

// The white panel in the lower half of the persona page: the persona list on the left and the
// editor on the right.
class PersonaManagementPanelView final : public QWidget
{
    Q_OBJECT

public:
    explicit PersonaManagementPanelView(QWidget *parent = nullptr);

    PersonaListPanelView &listPanel() const { return *m_list; }
    PersonaEditorPanelView &editorPanel() const { return *m_editor; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PersonaListPanelView *m_list;
    PersonaEditorPanelView *m_editor;
};
