#include "tools/dev-service/PersonaBook.h"

#include "tools/dev-service/KeptJson.h"

#include <QDateTime>

#include <algorithm>

namespace devservice {

namespace {

struct BuiltinEntry
{
    const char *key;
    const char *icon;
    const char *name;
    const char *prompt;
};

// The service's built-in personas; a built-in persona's index is its position and also its id.
constexpr BuiltinEntry builtinCatalogue[] = {
    {"default", "sparkles", "默认",
     "在不改变原意的前提下润色口述文本：修正错别字和语法，去掉口头禅、重复和语气词，补全标点，保持说话人的语气和风格。"},
    {"translator", "languages", "翻译官",
     "将口述内容翻译成自然、地道的英文；如果原文已是英文，则翻译成简体中文。只输出译文，不添加解释。"},
    {"commandLineMaster", "terminal", "命令行大师",
     "把口述的需求转换成一条可直接执行的 Linux 终端命令。只输出命令本身，不加解释、引号或代码块标记。"},
    {"boss", "briefcase", "汇报老板",
     "把口述内容整理成向上级汇报的文字：先说结论，再列要点，语气正式、简洁、礼貌，去掉口语化表达。"},
    {"partner", "heart", "亲密伴侣",
     "把口述内容润色成对伴侣说的话：语气温柔、亲切、自然，可以适当加入贴心的表达，但不改变原意。"},
    {"coworker", "users", "同事沟通", "把口述内容整理成发给同事的工作消息：友好、清楚、直接，说明背景和需要对方做的事。"},
    {"vibeCoding", "code", "氛围编程",
     "把口述内容整理成给编程助手的清晰指令：说明目标、约束和期望结果，保留代码、文件名和技术术语的原样。"},
};

constexpr qint64 builtinCount = qint64(std::size(builtinCatalogue));

std::optional<qint64> builtinIndex(const QString &key)
{
    for (qint64 index = 0; index < builtinCount; ++index) {
        if (key == QLatin1String(builtinCatalogue[index].key))
            return index;
    }
    return std::nullopt;
}

QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

std::optional<PersonaBook::Refusal> sensitiveRefusal(const PersonaBook::Texts &texts)
{
    const QString marker = QString::fromUtf8(PersonaBook::sensitiveMarker);
    if (!texts.name.contains(marker) && !texts.prompt.contains(marker))
        return std::nullopt;
    return PersonaBook::Refusal{PersonaBook::sensitiveContentCode, QString::fromUtf8(PersonaBook::sensitiveRefusalMessage)};
}

PersonaBook::Refusal unknownIndex(qint64 personaIndex)
{
    return {PersonaBook::unknownPersonaCode, QStringLiteral("no custom persona with index %1").arg(personaIndex)};
}

// Every built-in persona the user hid, by key and by id, in catalogue order.
QJsonObject hiddenAnswer(const QStringList &hidden)
{
    QJsonArray keys;
    QJsonArray ids;
    for (qint64 index = 0; index < builtinCount; ++index) {
        const QString key = QString::fromLatin1(builtinCatalogue[index].key);
        if (hidden.contains(key)) {
            keys.append(key);
            ids.append(index);
        }
    }
    return {{QStringLiteral("builtinKeys"), keys}, {QStringLiteral("builtinIDs"), ids}};
}

// A custom persona as keptJson() writes it: in the update answer's form.
std::optional<PersonaBook::CustomPersona> customFromKeptJson(const QJsonValue &value)
{
    const QJsonObject record = value.toObject();
    const std::optional<qint64> id = kept::integer(record, "id");
    const std::optional<qint64> personaIndex = kept::integer(record, "persona_index");
    const std::optional<QString> name = kept::text(record, "name");
    const std::optional<QString> icon = kept::text(record, "icon");
    const std::optional<QString> prompt = kept::text(record, "prompt");
    const std::optional<QString> remark = kept::text(record, "remark");
    const std::optional<QString> createdAt = kept::text(record, "created_at");
    const std::optional<QString> updatedAt = kept::text(record, "updated_at");
    if (!id || !personaIndex || !name || !icon || !prompt || !remark || !createdAt || !updatedAt)
        return std::nullopt;
    return PersonaBook::CustomPersona{*id, *personaIndex, {*name, *icon, *prompt, *remark}, *createdAt, *updatedAt};
}

std::optional<QString> hiddenKeyFromKeptJson(const QJsonValue &value)
{
    return value.isString() && builtinIndex(value.toString()) ? std::optional(value.toString()) : std::nullopt;
}

} // namespace

QJsonObject PersonaBook::CustomPersona::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("personaType"), QStringLiteral("custom")},
            {QStringLiteral("personaIndex"), personaIndex},
            {QStringLiteral("name"), texts.name},
            {QStringLiteral("icon"), texts.icon},
            {QStringLiteral("prompt"), texts.prompt},
            {QStringLiteral("remark"), texts.remark},
            {QStringLiteral("createdAt"), createdAt},
            {QStringLiteral("updatedAt"), updatedAt}};
}

QJsonObject PersonaBook::CustomPersona::toSnakeCaseJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("persona_type"), QStringLiteral("custom")},
            {QStringLiteral("persona_index"), personaIndex},
            {QStringLiteral("name"), texts.name},
            {QStringLiteral("icon"), texts.icon},
            {QStringLiteral("prompt"), texts.prompt},
            {QStringLiteral("remark"), texts.remark},
            {QStringLiteral("created_at"), createdAt},
            {QStringLiteral("updated_at"), updatedAt}};
}

QJsonObject PersonaBook::listAnswer(const QString &userID) const
{
    const UserPersonas user = m_users.value(userID);
    QJsonArray builtin = answerEmptyList ? QJsonArray() : builtinRecords(user);
    QJsonArray custom = answerEmptyList ? QJsonArray() : customRecords(user);
    if (customBeforeBuiltin) {
        for (const QJsonValue &record : std::as_const(builtin))
            custom.append(record);
        builtin = QJsonArray();
    }
    for (const QJsonValue &record : extraBuiltinRecords)
        builtin.append(record);
    for (const QJsonValue &record : extraCustomRecords)
        custom.append(record);

    QJsonObject answer{{QStringLiteral("custom"), custom}};
    if (builtinMember == BuiltinMember::List)
        answer.insert(QStringLiteral("builtin"), builtin);
    else if (builtinMember == BuiltinMember::Null)
        answer.insert(QStringLiteral("builtin"), QJsonValue::Null);
    return answer;
}

QJsonArray PersonaBook::builtinRecords(const UserPersonas &user) const
{
    QJsonArray records;
    for (qint64 index = 0; index < builtinCount; ++index) {
        const BuiltinEntry &entry = builtinCatalogue[index];
        const QString key = QString::fromLatin1(entry.key);
        if (user.hiddenKeys.contains(key))
            continue;
        records.append(QJsonObject{{QStringLiteral("id"), index},
                                   {QStringLiteral("builtinKey"), key},
                                   {QStringLiteral("personaType"), QStringLiteral("builtin")},
                                   {QStringLiteral("personaIndex"), index},
                                   {QStringLiteral("name"), QString::fromUtf8(entry.name)},
                                   {QStringLiteral("icon"), QString::fromLatin1(entry.icon)},
                                   {QStringLiteral("prompt"), QString::fromUtf8(entry.prompt)}});
    }
    return records;
}

QJsonArray PersonaBook::customRecords(const UserPersonas &user) const
{
    QList<CustomPersona> custom = user.custom;
    const auto byIndex = [this](const CustomPersona &left, const CustomPersona &right) {
        return unsortedIndexes ? left.personaIndex > right.personaIndex : left.personaIndex < right.personaIndex;
    };
    std::stable_sort(custom.begin(), custom.end(), byIndex);
    QJsonArray records;
    for (const CustomPersona &persona : custom)
        records.append(persona.toJson());
    return records;
}

PersonaBook::CustomPersona *PersonaBook::find(const QString &userID, qint64 personaIndex)
{
    QList<CustomPersona> &custom = m_users[userID].custom;
    const auto found = std::find_if(custom.begin(), custom.end(), [personaIndex](const CustomPersona &persona) {
        return persona.personaIndex == personaIndex;
    });
    return found == custom.end() ? nullptr : &*found;
}

std::variant<PersonaBook::CustomPersona, PersonaBook::Refusal> PersonaBook::create(const QString &userID, qint64 personaIndex,
                                                                                   const Texts &texts)
{
    if (std::optional<Refusal> refusal = sensitiveRefusal(texts))
        return *refusal;
    if (find(userID, personaIndex))
        return Refusal{indexInUseCode, QStringLiteral("persona index %1 is already in use").arg(personaIndex)};
    return add(userID, personaIndex, texts);
}

std::variant<PersonaBook::CustomPersona, PersonaBook::Refusal> PersonaBook::update(const QString &userID, qint64 personaIndex,
                                                                                   const Texts &texts)
{
    if (std::optional<Refusal> refusal = sensitiveRefusal(texts))
        return *refusal;
    CustomPersona *persona = find(userID, personaIndex);
    if (!persona)
        return unknownIndex(personaIndex);
    persona->texts = texts;
    persona->updatedAt = now();
    return *persona;
}

std::optional<PersonaBook::Refusal> PersonaBook::remove(const QString &userID, qint64 personaIndex)
{
    if (!find(userID, personaIndex))
        return unknownIndex(personaIndex);
    m_users[userID].custom.removeIf(
        [personaIndex](const CustomPersona &persona) { return persona.personaIndex == personaIndex; });
    return std::nullopt;
}

std::variant<QJsonObject, PersonaBook::Refusal> PersonaBook::hide(const QString &userID, const QStringList &keys,
                                                                  const QList<qint64> &ids)
{
    QStringList hiding;
    for (const QString &key : keys) {
        if (!builtinIndex(key))
            return Refusal{unknownPersonaCode, QStringLiteral("no built-in persona with key ") + key};
        hiding.append(key);
    }
    for (const qint64 id : ids) {
        if (id < 0 || id >= builtinCount)
            return Refusal{unknownPersonaCode, QStringLiteral("no built-in persona with id %1").arg(id)};
        hiding.append(QString::fromLatin1(builtinCatalogue[id].key));
    }
    QStringList &hidden = m_users[userID].hiddenKeys;
    for (const QString &key : std::as_const(hiding)) {
        if (!hidden.contains(key))
            hidden.append(key);
    }
    return hiddenAnswer(hidden);
}

PersonaBook::CustomPersona PersonaBook::add(const QString &userID, qint64 personaIndex, const Texts &texts)
{
    const QString time = now();
    CustomPersona persona{m_nextID++, personaIndex, texts, time, time};
    m_users[userID].custom.append(persona);
    return persona;
}

QList<PersonaBook::CustomPersona> PersonaBook::customPersonas(const QString &userID) const
{
    return m_users.value(userID).custom;
}

QStringList PersonaBook::hiddenBuiltinKeys(const QString &userID) const
{
    return m_users.value(userID).hiddenKeys;
}

QJsonObject PersonaBook::keptJson(const QString &userID) const
{
    const UserPersonas user = m_users.value(userID);
    QJsonArray custom;
    for (const CustomPersona &persona : user.custom)
        custom.append(persona.toSnakeCaseJson());
    return {{QStringLiteral("custom"), custom},
            {QStringLiteral("hidden_builtin_keys"), QJsonArray::fromStringList(user.hiddenKeys)}};
}

std::optional<PersonaBook::UserPersonas> PersonaBook::fromKeptJson(const QJsonValue &personas)
{
    const QJsonObject record = personas.toObject();
    const std::optional<QList<CustomPersona>> custom = kept::list(record.value(QStringLiteral("custom")), &customFromKeptJson);
    const std::optional<QList<QString>> hiddenKeys = kept::list(record.value(QStringLiteral("hidden_builtin_keys")),
                                                                &hiddenKeyFromKeptJson);
    if (!custom || !hiddenKeys)
        return std::nullopt;
    return UserPersonas{*custom, *hiddenKeys};
}

void PersonaBook::restore(const QString &userID, UserPersonas personas)
{
    m_users.insert(userID, std::move(personas));
}

} // namespace devservice
