#include "dashboard/DictionaryDraftRuntimeStore.h"

DictionaryDraftRuntimeStore::DictionaryDraftRuntimeStore(QObject *parent)
    : QObject(parent)
{
}

void DictionaryDraftRuntimeStore::setDraftText(const QString &text)
{
    if (m_draftText == text)
        return;
    m_draftText = text;
    Q_EMIT draftTextChanged(m_draftText);
}

#include "moc_DictionaryDraftRuntimeStore.cpp"
