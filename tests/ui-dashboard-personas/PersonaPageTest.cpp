#include "tests/settings/SettingsModelFixture.h"
#include "tests/support/LanguageFollowing.h"

#include "ui/account/AuthPlainTextField.h"
#include "ui/dashboard/personas/PersonaCapsuleButton.h"
#include "ui/dashboard/personas/PersonaContentView.h"
#include "ui/dashboard/personas/PersonaDialogBinding.h"
#include "ui/dashboard/personas/PersonaEditorIconGrid.h"
#include "ui/dashboard/personas/PersonaEditorNameField.h"
#include "ui/dashboard/personas/PersonaEditorPanelView.h"
#include "ui/dashboard/personas/PersonaEditorStyleField.h"
#include "ui/dashboard/personas/PersonaHeroCardView.h"
#include "ui/dashboard/personas/PersonaListPanelView.h"
#include "ui/dashboard/personas/PersonaListRowView.h"
#include "ui/dashboard/personas/PersonaManagementPanelView.h"
#include "ui/dashboard/personas/PersonaViewModel.h"
#include "ui/widgets/PlaceholderAwareTextView.h"
#include "ui/widgets/RodaMultilineTextView.h"
#include "ui/widgets/RodaMultilineTextViewContainer.h"

#include "core/Localization.h"
#include "dashboard/PersonaDialogState.h"
#include "tests/support/RunTask.h"
#include "tests/support/WaitLimit.h"

#include <QInputMethodEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

// The persona page of a signed-in user with one persona of their own, against the dev service,
// with the dashboard's persona dialogs bound to it as the dashboard binds them.
class PersonaPageTest : public SettingsModelTest
{
protected:
    void SetUp() override
    {
        SettingsModelTest::SetUp();
        signIn(signedInUser);
        customID = QString::number(addOnService(signedInUser, 0, QStringLiteral("Mine")));
        testsupport::runTask(coordinator->refreshPersonas());
        settle();
        viewModel = std::make_unique<PersonaViewModel>(*model);
        page = std::make_unique<PersonaContentView>(*viewModel, analytics.get(), PersonaContentView::Padding{}, iconOptions);
        page->resize(1100, 1000);
        page->show();
        dialogs = std::make_unique<PersonaDialogState>([this] { model->removeActivePersona(); });
        bindPersonaDialogs(*model, *dialogs, page.get());
    }

    void TearDown() override
    {
        page.reset();
        dialogs.reset();
        viewModel.reset();
        SettingsModelTest::TearDown();
    }

    PersonaEditorPanelView &editor() const { return page->managementPanel().editorPanel(); }
    QList<PersonaListRowView *> rows() const { return page->managementPanel().listPanel().rows(); }
    QStringList rowIDs() const
    {
        QStringList result;
        for (const PersonaListRowView *row : rows())
            result.append(row->persona().id);
        return result;
    }
    PersonaListRowView *row(const QString &id) const
    {
        const auto all = rows();
        const auto found = std::find_if(all.cbegin(), all.cend(), [&id](auto *row) { return row->persona().id == id; });
        return found == all.cend() ? nullptr : *found;
    }
    void choose(const QString &id)
    {
        PersonaListRowView *chosen = row(id);
        ASSERT_NE(chosen, nullptr) << id.toStdString();
        QTest::mouseClick(chosen, Qt::LeftButton);
        settle();
    }
    QWidget &styleInput() const { return *editor().styleField().textView().container()->textView(); }
    void waitUntilIdle()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !model->personaOperationInFlight(); }, testsupport::waitLimitMs));
        settle();
    }
    QStringList namesOnService()
    {
        QStringList names;
        for (const auto &persona : book().customPersonas(signedInUser))
            names.append(persona.texts.name);
        return names;
    }
    qsizetype postsToPersonas()
    {
        const auto received = service().receivedRequests(personasPath);
        return std::count_if(received.cbegin(), received.cend(),
                             [](const devservice::DevRequest &request) { return request.method == "POST"; });
    }

    const QStringList iconOptions{QStringLiteral("sparkles"), QStringLiteral("globe"), QStringLiteral("leaf.fill")};
    QString customID;
    std::unique_ptr<PersonaViewModel> viewModel;
    std::unique_ptr<PersonaContentView> page;
    std::unique_ptr<PersonaDialogState> dialogs;
};

// The add button opens a blank draft; the typed persona is created once, however often save is
// pressed while the request runs, and becomes the active row.
TEST_F(PersonaPageTest, ANewPersonaIsCreatedOnceAndBecomesActive)
{
    QTest::mouseClick(&page->heroCard().addButton(), Qt::LeftButton);
    EXPECT_EQ(page->heroCard().persona().name, localizedString(QStringLiteral("roda_dashboard_persona_add_button")));
    EXPECT_TRUE(editor().nameField().field().text().isEmpty());
    EXPECT_FALSE(editor().saveButton().isEnabled());
    EXPECT_FALSE(rowIDs().contains(SettingsViewModel::draftPersonaID));

    QTest::keyClicks(&editor().nameField().field(), QStringLiteral("Pirate"));
    QTest::keyClicks(&styleInput(), QStringLiteral("Talk like a pirate"));
    EXPECT_EQ(page->heroCard().persona().name, QStringLiteral("Pirate"));
    ASSERT_TRUE(editor().saveButton().isEnabled());

    QTest::mouseClick(&editor().saveButton(), Qt::LeftButton);
    EXPECT_FALSE(editor().saveButton().isEnabled());
    QTest::mouseClick(&editor().saveButton(), Qt::LeftButton);
    model->saveEditingPersona(); // the button is only one way in; the model refuses as well
    waitUntilIdle();

    EXPECT_EQ(postsToPersonas(), 1);
    EXPECT_EQ(namesOnService(), (QStringList{QStringLiteral("Mine"), QStringLiteral("Pirate")}));
    PersonaListRowView *created = rows().constLast();
    EXPECT_EQ(created->persona().name, QStringLiteral("Pirate"));
    EXPECT_TRUE(created->isActive());
    EXPECT_EQ(std::count_if(rows().cbegin(), rows().cend(), [](auto *row) { return row->isActive(); }), 1);
    EXPECT_EQ(page->heroCard().persona().name, QStringLiteral("Pirate"));
    EXPECT_EQ(page->heroCard().summary(), QStringLiteral("Talk like a pirate"));
}

// A persona of the user's own: its unknown symbol joins the grid selected, saving waits for a
// change, and a picked symbol is what the service stores.
TEST_F(PersonaPageTest, EditingAPersonaOfTheUsersOwn)
{
    choose(customID);
    EXPECT_EQ(editor().nameField().field().text(), QStringLiteral("Mine"));
    EXPECT_TRUE(editor().nameField().field().isEnabled());
    EXPECT_EQ(editor().saveButton().text(), localizedString(QStringLiteral("roda_dashboard_persona_save_button")));
    EXPECT_FALSE(editor().saveButton().isEnabled());
    EXPECT_EQ(editor().iconGrid().tiles().size(), iconOptions.size() + 1);
    EXPECT_EQ(editor().iconGrid().tiles().constLast()->objectName(), row(customID)->persona().symbolName);
    EXPECT_EQ(editor().iconGrid().selectedIcon(), row(customID)->persona().symbolName);

    QAbstractButton *leaf = editor().iconGrid().tiles().at(2);
    QTest::mouseClick(leaf, Qt::LeftButton);
    EXPECT_EQ(model->personaEditorSymbol(), QStringLiteral("leaf.fill"));
    EXPECT_EQ(page->heroCard().persona().symbolName, QStringLiteral("leaf.fill"));
    ASSERT_TRUE(editor().saveButton().isEnabled());
    QTest::mouseClick(&editor().saveButton(), Qt::LeftButton);
    waitUntilIdle();

    EXPECT_EQ(model->personaSaveError(), std::nullopt);
    EXPECT_EQ(row(customID)->persona().symbolName, QStringLiteral("leaf.fill"));
    EXPECT_EQ(stored(customID)->symbolName, QStringLiteral("leaf.fill"));
    EXPECT_FALSE(editor().saveButton().isEnabled());
}

// A built-in persona is locked; its button makes a custom copy, which is saved like a new one.
TEST_F(PersonaPageTest, ABuiltInPersonaIsCopiedNotChanged)
{
    choose(QStringLiteral("translator"));
    EXPECT_EQ(editor().saveButton().text(), localizedString(QStringLiteral("roda_dashboard_persona_copy_button")));
    EXPECT_FALSE(editor().nameField().field().isEnabled());
    EXPECT_FALSE(editor().iconGrid().tiles().constFirst()->isEnabled());
    EXPECT_FALSE(editor().styleField().textView().configuration().isEditable);
    EXPECT_EQ(row(QStringLiteral("translator"))->tag(), localizedString(QStringLiteral("roda_dashboard_persona_tag_builtin")));
    EXPECT_EQ(row(customID)->tag(), localizedString(QStringLiteral("roda_dashboard_persona_tag_custom")));
    const qsizetype requests = personaRequests();

    QTest::mouseClick(&editor().saveButton(), Qt::LeftButton);
    settle();
    const QString copyName = editor().nameField().field().text();
    EXPECT_TRUE(copyName.endsWith(localizedString(QStringLiteral("settings_viewmodel_persona_custom_suffix"))));
    EXPECT_EQ(personaRequests(), requests);
    EXPECT_TRUE(editor().nameField().field().isEnabled());
    EXPECT_EQ(editor().saveButton().text(), localizedString(QStringLiteral("roda_dashboard_persona_save_button")));
    EXPECT_EQ(page->heroCard().persona().name, copyName);
    EXPECT_FALSE(rowIDs().contains(SettingsViewModel::draftPersonaID));

    QTest::mouseClick(&editor().saveButton(), Qt::LeftButton);
    waitUntilIdle();
    EXPECT_EQ(namesOnService(), (QStringList{QStringLiteral("Mine"), copyName}));
    EXPECT_TRUE(book().hiddenBuiltinKeys(signedInUser).isEmpty());
}

// Deleting a built-in persona hides it on the service; "default" offers no delete at all.
TEST_F(PersonaPageTest, ABuiltInPersonaIsHiddenAfterTheConfirmation)
{
    choose(QStringLiteral("default"));
    EXPECT_FALSE(editor().deleteButton().isVisible());

    choose(QStringLiteral("translator"));
    ASSERT_TRUE(editor().deleteButton().isVisible());
    QTest::mouseClick(&editor().deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(dialogs->showDeleteConfirmation());
    EXPECT_TRUE(rowIDs().contains(QStringLiteral("translator")));

    dialogs->confirmDelete();
    waitUntilIdle();
    EXPECT_FALSE(dialogs->showDeleteConfirmation());
    EXPECT_EQ(book().hiddenBuiltinKeys(signedInUser), QStringList{QStringLiteral("translator")});
    EXPECT_FALSE(rowIDs().contains(QStringLiteral("translator")));
}

// The persona deleted is the one shown when the user asked, even if another became active before
// the confirmation; a cancelled confirmation deletes nothing.
TEST_F(PersonaPageTest, TheDeletedPersonaIsTheOneTheUserChose)
{
    choose(customID);
    QTest::mouseClick(&editor().deleteButton(), Qt::LeftButton);
    dialogs->cancelDelete();
    EXPECT_FALSE(model->showPersonaDeleteConfirmation());

    QTest::mouseClick(&editor().deleteButton(), Qt::LeftButton);
    model->selectPersona(QStringLiteral("boss")); // a persona shortcut, say, while the dialog is up
    settle();
    dialogs->confirmDelete();
    waitUntilIdle();

    EXPECT_TRUE(namesOnService().isEmpty());
    EXPECT_TRUE(book().hiddenBuiltinKeys(signedInUser).isEmpty());
    EXPECT_FALSE(rowIDs().contains(customID));
    EXPECT_TRUE(rowIDs().contains(QStringLiteral("boss")));
}

TEST_F(PersonaPageTest, ShortcutChipsNumberTheFirstNineRows)
{
    for (const char *name : {"Two", "Three"})
        addOnService(signedInUser, 0, QString::fromLatin1(name));
    testsupport::runTask(coordinator->refreshPersonas());
    settle();
    ASSERT_EQ(rows().size(), 10);

    for (const bool enabled : {true, false}) {
        model->setPersonaHotkeySwitchEnabled(enabled);
        settle();
        for (qsizetype i = 0; i < rows().size(); ++i) {
            const auto expected = enabled && i < 9
                ? std::optional(localizedFormat(QStringLiteral("roda_dashboard_persona_shortcut_format"), {int(i + 1)}))
                : std::nullopt;
            EXPECT_EQ(rows().at(i)->shortcutLabel(), expected) << "row " << i << (enabled ? " on" : " off");
        }
    }
}

// A refused save reaches the dashboard's error dialog; dismissing it clears the model's error.
TEST_F(PersonaPageTest, ASaveTheServiceRefusesShowsTheErrorDialog)
{
    choose(customID);
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral(" ") + QString::fromUtf8(devservice::PersonaBook::sensitiveMarker));
    styleInput().setFocus();
    QCoreApplication::sendEvent(&styleInput(), &typed);
    QTest::mouseClick(&editor().saveButton(), Qt::LeftButton);
    waitUntilIdle();

    const QString refused = localizedString(QStringLiteral("roda_dashboard_persona_save_sensitive_message"));
    EXPECT_EQ(dialogs->saveError(), refused);
    dialogs->dismissSaveError();
    EXPECT_EQ(model->personaSaveError(), std::nullopt);
}

// An input method's composition stays in the fields while the model changes what they show;
// the committed text reaches the model.
TEST_F(PersonaPageTest, CompositionsSurviveTheModelWritingTheFieldsBack)
{
    choose(customID);
    AuthPlainTextField &name = editor().nameField().field();
    PlaceholderAwareTextView &style = *editor().styleField().textView().container()->textView();
    struct Field
    {
        QWidget *input;
        std::function<QString()> modelValue;
        std::function<void(const QString &)> setModelValue;
        std::function<bool()> isComposing;
    };
    const Field fields[] = {
        {&name, [this] { return model->personaEditorName(); },
         [this](const QString &value) { model->setPersonaEditorName(value); }, [&name] { return name.isComposing(); }},
        {&style, [this] { return model->personaEditorStyle(); },
         [this](const QString &value) { model->setPersonaEditorStyle(value); }, [&style] { return style.hasMarkedText(); }},
    };
    name.end(false);
    style.moveCursor(QTextCursor::End);
    for (const Field &field : fields) {
        field.input->setFocus();
        const QString before = field.modelValue();
        QInputMethodEvent composing(QStringLiteral("ni"), {});
        QCoreApplication::sendEvent(field.input, &composing);
        EXPECT_EQ(field.modelValue(), before);

        field.setModelValue(QStringLiteral("Elsewhere"));
        EXPECT_TRUE(field.isComposing());

        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("你"));
        QCoreApplication::sendEvent(field.input, &commit);
        EXPECT_FALSE(field.isComposing());
        EXPECT_EQ(field.modelValue(), before + QStringLiteral("你"));
    }
}

// Every label follows a change of the application language, without the page being made again.
TEST_F(PersonaPageTest, TextsFollowTheApplicationLanguage)
{
    EXPECT_TRUE(testsupport::followsTheLanguage(*page, QStringLiteral("roda_dashboard_persona_list_title")));
}
