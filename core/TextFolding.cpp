#include "core/TextFolding.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace TextFolding {

namespace {

// Transliterators are not safe to share between threads: each thread builds its own once.
class Transform
{
public:
    explicit Transform(const char *rules)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_transliterator.reset(icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(rules), UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            m_transliterator.reset();
    }

    // The text itself when ICU lacks the transform's data.
    QString apply(const QString &text) const
    {
        if (!m_transliterator || text.isEmpty())
            return text;
        icu::UnicodeString buffer(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
        m_transliterator->transliterate(buffer);
        return QString(reinterpret_cast<const QChar *>(buffer.getBuffer()), buffer.length());
    }

private:
    std::unique_ptr<icu::Transliterator> m_transliterator;
};

QString decomposedWithoutMarks(const QString &text)
{
    thread_local const Transform transform("NFD; [:Nonspacing Mark:] Remove;");
    return transform.apply(text);
}

} // namespace

QString trimmed(const QString &text)
{
    return text.trimmed();
}

QString withoutDiacriticsAndCase(const QString &text)
{
    return decomposedWithoutMarks(text).toCaseFolded().toLower();
}

QString folded(const QString &text)
{
    thread_local const Transform transform("NFD; [:Nonspacing Mark:] Remove; Fullwidth-Halfwidth; NFC;");
    return transform.apply(text).toCaseFolded().toLower();
}

QString romanised(const QString &text)
{
    thread_local const Transform transform("Any-Latin; NFD; [:Nonspacing Mark:] Remove; NFC;");
    return transform.apply(text);
}

} // namespace TextFolding
