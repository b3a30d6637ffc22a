#pragma once

#include <QWidget>

#include <functional>

class DictionaryTextField;

// The search bar that takes the search icon's place on the dictionary page: a search icon, the
// search field and a close button, 242 x 30. The owner holds the text: the bar tells it every
// edit and shows what the owner sets.
class DictionarySearchBarView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize barSize{242, 30};

    DictionarySearchBarView(const QString &text, std::function<void(const QString &)> onTextChanged,
                            std::function<void()> onClose, QWidget *parent = nullptr);

    DictionaryTextField *field() const { return m_field; }
    void setText(const QString &text);

private:
    DictionaryTextField *m_field;
};
