#pragma once

#include <QObject>
#include <QString>

// The dictionary page's unsaved text, held for the whole process so that it outlives the page
// and the window. An empty text means no draft; white space is a draft. Main thread only.
class DictionaryDraftRuntimeStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString draftText READ draftText WRITE setDraftText NOTIFY draftTextChanged)

public:
    explicit DictionaryDraftRuntimeStore(QObject *parent = nullptr);

    const QString &draftText() const { return m_draftText; }
    void setDraftText(const QString &text);

Q_SIGNALS:
    void draftTextChanged(const QString &text);

private:
    QString m_draftText;
};
