#include "input/context/CopyKeyPolicy.h"

#include "platform/testing/FakeProcessLibraries.h"

#include <gtest/gtest.h>

namespace {

constexpr qint32 pid = 5150;

// The libraries below are those the applications map on Debian 12, as /proc/<pid>/maps names
// them, with their window classes and executables' names.
const QString qt5Widgets = QStringLiteral("libQt5Widgets.so.5.15.8");
const QString qt6Widgets = QStringLiteral("libQt6Widgets.so.6.4.2");
const QString gtk3 = QStringLiteral("libgtk-3.so.0.2406.32");
const QString gtk4 = QStringLiteral("libgtk-4.so.1.800.3");
const QString kf5Editor = QStringLiteral("libKF5TextEditor.so.5.103.0");
const QString konsolePart = QStringLiteral("konsolepart.so");
const QString konsolePrivate = QStringLiteral("libkonsoleprivate.so.22.12.3");
const QString vte = QStringLiteral("libvte-2.91.so.0.7000.6");

} // namespace

// The key is posted only into an application built on a toolkit whose fields take it for a plain
// copy, and that neither hosts a terminal or KDE's editor component nor is known to take the key
// for more; in no application whose libraries cannot be read.
TEST(CopyKeyPolicyTest, AllowsTheKeyOnlyWhereItIsNoMoreThanACopy)
{
    const struct
    {
        const char *label;
        const char *windowClass;
        const char *executable;
        // Absent: the process cannot be inspected.
        std::optional<QStringList> libraries;
        // Absent: allowed.
        std::optional<QString> refusal;
    } cases[] = {
        {"featherpad", "FeatherPad", "featherpad", QStringList{qt5Widgets}, std::nullopt},
        {"a Qt 6 application", "Vendral_text_target", "vendral_text_target", QStringList{qt6Widgets}, std::nullopt},
        {"gedit", "Gedit", "gedit", QStringList{gtk3}, std::nullopt},
        {"GNOME Text Editor", "Org.gnome.TextEditor", "gnome-text-editor", QStringList{gtk4}, std::nullopt},
        {"chromium", "Chromium", "chromium", QStringList{QStringLiteral("libnss3.so"), gtk3}, std::nullopt},
        {"firefox", "firefox-esr", "firefox-esr", QStringList{QStringLiteral("libmozgtk.so"), gtk3}, std::nullopt},
        {"LibreOffice", "libreoffice-writer", "soffice.bin", QStringList{QStringLiteral("libvcllo.so")}, std::nullopt},
        {"dolphin before its terminal panel opens", "dolphin", "dolphin", QStringList{qt5Widgets}, std::nullopt},

        {"dolphin with its terminal panel", "dolphin", "dolphin", QStringList{qt5Widgets, konsolePart, konsolePrivate},
         QStringLiteral("hostsTerminal")},
        {"kate with its terminal panel", "kate", "kate", QStringList{qt5Widgets, kf5Editor, konsolePart, konsolePrivate},
         QStringLiteral("hostsTerminal")},
        {"geany with its terminal", "Geany", "geany", QStringList{gtk3, vte}, QStringLiteral("hostsTerminal")},
        {"a GTK 4 terminal widget", "Org.example.Ide", "ide", QStringList{gtk4, QStringLiteral("libvte-2.91-gtk4.so.0")},
         QStringLiteral("hostsTerminal")},
        {"a QTermWidget panel", "Juffed", "juffed", QStringList{qt5Widgets, QStringLiteral("libqtermwidget5.so.1")},
         QStringLiteral("hostsTerminal")},
        {"a Qt 6 QTermWidget panel", "Editor", "editor", QStringList{qt6Widgets, QStringLiteral("libqtermwidget6.so.2")},
         QStringLiteral("hostsTerminal")},
        {"kate", "kate", "kate", QStringList{qt5Widgets, kf5Editor}, QStringLiteral("hostsEditorComponent")},
        {"KDevelop on KDE Frameworks 6", "kdevelop", "kdevelop",
         QStringList{qt6Widgets, QStringLiteral("libKF6TextEditor.so.6.5.0")}, QStringLiteral("hostsEditorComponent")},

        {"gvim", "Gvim", "vim.gtk3", QStringList{gtk3}, QStringLiteral("modalEditor")},
        {"gvim by its executable alone", "", "vim.gtk3", QStringList{gtk3}, QStringLiteral("modalEditor")},
        {"nvim-qt", "nvim-qt", "nvim-qt", QStringList{qt5Widgets}, QStringLiteral("modalEditor")},
        {"neovim-gtk", "org.daa.NeovimGtk", "nvim-gtk", QStringList{gtk3}, QStringLiteral("modalEditor")},
        {"emacs", "Emacs", "emacs-gtk", QStringList{gtk3}, QStringLiteral("copiesInactiveRegion")},
        {"emacs built with Lucid", "Emacs", "emacs-lucid", QStringList{QStringLiteral("libXaw3d.so.8")},
         QStringLiteral("copiesInactiveRegion")},
        {"emacs by its executable alone", "", "EMACS-PGTK", QStringList{gtk3}, QStringLiteral("copiesInactiveRegion")},
        {"VS Code", "Code", "code", QStringList{gtk3}, QStringLiteral("copiesLineOrHostsTerminal")},
        {"VSCodium", "VSCodium", "codium", QStringList{gtk3}, QStringLiteral("copiesLineOrHostsTerminal")},
        {"Sublime Text", "Sublime_text", "sublime_text", QStringList{gtk3}, QStringLiteral("copiesLineOrHostsTerminal")},
        {"Qt Creator", "QtCreator", "qtcreator", QStringList{qt6Widgets}, QStringLiteral("copiesLineOrHostsTerminal")},
        {"GNOME Builder", "Org.gnome.Builder", "gnome-builder", QStringList{gtk4}, QStringLiteral("copiesLineOrHostsTerminal")},

        {"a Java application", "jetbrains-idea", "java",
         QStringList{QStringLiteral("libjvm.so"), QStringLiteral("libawt_xawt.so")}, QStringLiteral("unknownToolkit")},
        {"a Tk application", "Tk", "wish8.6", QStringList{QStringLiteral("libtk8.6.so")}, QStringLiteral("unknownToolkit")},
        {"a GTK 2 application", "Gimp-2.10", "gimp-2.10", QStringList{QStringLiteral("libgtk-x11-2.0.so.0.2400.33")},
         QStringLiteral("unknownToolkit")},
        {"a Qt Quick application", "Example", "example",
         QStringList{QStringLiteral("libQt6Gui.so.6.4.2"), QStringLiteral("libQt6Quick.so.6.4.2")},
         QStringLiteral("unknownToolkit")},
        {"a gone process", "FeatherPad", "featherpad", std::nullopt, QStringLiteral("librariesUnreadable")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        FakeProcessLibraries libraries;
        if (c.libraries)
            libraries.libraries.insert(pid, *c.libraries);
        RunningApplication application;
        application.processIdentifier = pid;
        if (*c.windowClass)
            application.bundleIdentifier = QString::fromUtf8(c.windowClass);
        application.localizedName = QString::fromUtf8(c.executable);
        EXPECT_EQ(CopyKeyPolicy(libraries).refusal(application), c.refusal);
    }
}
