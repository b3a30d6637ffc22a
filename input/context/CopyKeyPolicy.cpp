#include "input/context/CopyKeyPolicy.h"

#include "platform/ProcessLibraries.h"

#include <QList>
#include <QSet>

namespace {

// Applications of one kind that take the copy key for more than a copy: their window classes and
// executable names, lower-cased.
struct KnownApplications
{
    QString reason;
    QSet<QString> names;
};

const QList<KnownApplications> &knownApplications()
{
    static const QList<KnownApplications> known{
        // Insert switches between insert and replace modes (Vim's GUIs under their Debian and
        // Fedora names, and the Neovim front-ends).
        {QStringLiteral("modalEditor"),
         {QStringLiteral("gvim"), QStringLiteral("vim.gtk3"), QStringLiteral("vim.gtk"), QStringLiteral("vim.motif"),
          QStringLiteral("vim.athena"), QStringLiteral("vimx"), QStringLiteral("nvim-qt"), QStringLiteral("nvim-gtk"),
          QStringLiteral("org.daa.neovimgtk"), QStringLiteral("gnvim"), QStringLiteral("goneovim"), QStringLiteral("neovide")}},
        // The copy takes the region between point and mark, shown or not, and hides a region
        // that was shown (GNU Emacs in its builds, XEmacs).
        {QStringLiteral("copiesInactiveRegion"),
         {QStringLiteral("emacs"), QStringLiteral("emacs-gtk"), QStringLiteral("emacs-lucid"), QStringLiteral("emacs-pgtk"),
          QStringLiteral("emacs-gtk+x11"), QStringLiteral("xemacs")}},
        // The copy takes the current line when nothing is selected, or a terminal panel takes the
        // key as input: the VS Code family, Sublime Text, Atom and Pulsar, Qt Creator, GNOME
        // Builder, Eclipse.
        {QStringLiteral("copiesLineOrHostsTerminal"),
         {QStringLiteral("code"), QStringLiteral("code-oss"), QStringLiteral("codium"), QStringLiteral("vscodium"),
          QStringLiteral("cursor"), QStringLiteral("sublime_text"), QStringLiteral("atom"), QStringLiteral("pulsar"),
          QStringLiteral("qtcreator"), QStringLiteral("gnome-builder"), QStringLiteral("org.gnome.builder"),
          QStringLiteral("eclipse")}},
    };
    return known;
}

// Libraries by their names without ".so" and the version after it.
const QSet<QString> &copyingToolkits()
{
    static const QSet<QString> toolkits{
        QStringLiteral("libQt5Widgets"), QStringLiteral("libQt6Widgets"), QStringLiteral("libgtk-3"),
        QStringLiteral("libgtk-4"),      QStringLiteral("libvcllo"),
    };
    return toolkits;
}

const QSet<QString> &terminalWidgets()
{
    static const QSet<QString> terminals{
        QStringLiteral("libvte-2.91"),       QStringLiteral("libvte-2.91-gtk4"), QStringLiteral("konsolepart"),
        QStringLiteral("libkonsoleprivate"), QStringLiteral("libqtermwidget5"),  QStringLiteral("libqtermwidget6"),
    };
    return terminals;
}

const QSet<QString> &editorComponents()
{
    static const QSet<QString> editors{QStringLiteral("libKF5TextEditor"), QStringLiteral("libKF6TextEditor")};
    return editors;
}

std::optional<QString> knownApplicationReason(const RunningApplication &application)
{
    QSet<QString> names;
    for (const std::optional<QString> &name : {application.bundleIdentifier, application.localizedName}) {
        if (name)
            names.insert(name->toLower());
    }
    for (const KnownApplications &kind : knownApplications()) {
        if (kind.names.intersects(names))
            return kind.reason;
    }
    return std::nullopt;
}

// "libgtk-3.so.0.2406.32" is "libgtk-3".
QSet<QString> libraryNames(const QStringList &fileNames)
{
    QSet<QString> names;
    for (const QString &fileName : fileNames)
        names.insert(fileName.left(fileName.indexOf(QStringLiteral(".so"))));
    return names;
}

} // namespace

CopyKeyPolicy::CopyKeyPolicy(ProcessLibraries &libraries)
    : m_libraries(libraries)
{
}

std::optional<QString> CopyKeyPolicy::refusal(const RunningApplication &application) const
{
    if (std::optional<QString> reason = knownApplicationReason(application))
        return reason;
    const std::optional<QStringList> mapped = m_libraries.mappedLibraries(application.processIdentifier);
    if (!mapped)
        return QStringLiteral("librariesUnreadable");
    const QSet<QString> libraries = libraryNames(*mapped);
    if (libraries.intersects(terminalWidgets()))
        return QStringLiteral("hostsTerminal");
    if (libraries.intersects(editorComponents()))
        return QStringLiteral("hostsEditorComponent");
    if (!libraries.intersects(copyingToolkits()))
        return QStringLiteral("unknownToolkit");
    return std::nullopt;
}
