#include "core/Localization.h"

#include "core/LocalizationManager.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <mutex>

namespace {

using StringTable = QHash<QString, QString>;

StringTable loadTable(AppLanguage language)
{
    QFile file(QStringLiteral(":/strings/%1.json").arg(rawValue(language)));
    StringTable table;
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = json.constBegin(); it != json.constEnd(); ++it)
        table.insert(it.key(), it.value().toString());
    return table;
}

const StringTable &table(AppLanguage language)
{
    // Each table is read once and never changes afterwards.
    static std::once_flag loaded[2];
    static StringTable tables[2];
    const int index = language == AppLanguage::en ? 1 : 0;
    std::call_once(loaded[index], [&] { tables[index] = loadTable(language); });
    return tables[index];
}

QString formatArgument(const QVariant &argument, const QLocale &locale)
{
    switch (argument.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return locale.toString(argument.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return locale.toString(argument.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return argument.toString();
    }
}

std::optional<QImage> imageIn(const QString &folder, const QString &name)
{
    // Drawn images are SVG files, rendered at the size they give.
    for (const QString &candidate : {name, name + QStringLiteral(".png"), name + QStringLiteral(".svg")}) {
        const QString path = QDir(folder).filePath(candidate);
        if (QFile::exists(path)) {
            QImage image(path);
            if (!image.isNull())
                return image;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> localizedStringIfPresent(const QString &key, AppLanguage language)
{
    const StringTable &strings = table(language);
    const auto it = strings.constFind(key);
    if (it == strings.constEnd())
        return std::nullopt;
    return it.value();
}

QString localizedString(const QString &key)
{
    return localizedStringIfPresent(key, LocalizationManager::shared().language()).value_or(key);
}

QString localizedFormat(const QString &key, const QVariantList &arguments)
{
    const QString format = localizedString(key);
    const QLocale locale = ::locale(LocalizationManager::shared().language());
    QString result;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            result += c;
            continue;
        }
        if (format.at(i + 1) == QLatin1Char('%')) {
            result += c;
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < format.size() && end < i + 3 && format.at(end).isDigit())
            ++end;
        const int number = format.mid(i + 1, end - i - 1).toInt();
        if (number < 1 || number > arguments.size()) {
            result += c;
            continue;
        }
        result += formatArgument(arguments.at(number - 1), locale);
        i = end - 1;
    }
    return result;
}

QString localizedImageBundle(AppLanguage language)
{
    return QStringLiteral(":/images/") + rawValue(language);
}

QStringList ResourceBundleLocator::searchBundles()
{
    return {localizedImageBundle(LocalizationManager::shared().language()), QStringLiteral(":/images")};
}

std::optional<QImage> localizedNSImage(const QString &name)
{
    return imageIn(localizedImageBundle(LocalizationManager::shared().language()), name);
}

QImage localizedImage(const QString &name)
{
    if (std::optional<QImage> image = localizedNSImage(name))
        return *image;
    return imageIn(QStringLiteral(":/images"), name).value_or(QImage());
}

const LogoProvider &LogoProvider::shared()
{
    static const LogoProvider provider;
    return provider;
}

LogoProvider::LogoProvider()
{
    const QString name = QString::fromLatin1(logoName);
    for (const QString &folder : ResourceBundleLocator::searchBundles()) {
        if ((m_image = imageIn(folder, name)))
            return;
    }
    // A logo the user put in Documents stands in where the program carries none.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty())
        m_image = imageIn(documents, name);
}
