#include "tests/settings/SettingsModelFixture.h"

#include "core/Localization.h"
#include "tests/support/RunTask.h"

#include <gtest/gtest.h>

#include <algorithm>

// The persona editor against the dev service, for a signed-in user whose personas are loaded.
class PersonaEditorTest : public SettingsModelTest
{
protected:
    void SetUp() override
    {
        SettingsModelTest::SetUp();
        signIn(signedInUser);
        customID = QString::number(addOnService(signedInUser, 0, QStringLiteral("Mine")));
        testsupport::runTask(coordinator->refreshPersonas());
        settle();
    }

    void typeDraft(const QString &name, const QString &style)
    {
        model->beginAddingPersona();
        model->setPersonaEditorName(name);
        model->setPersonaEditorStyle(style);
    }

    QStringList namesOnService()
    {
        QStringList names;
        for (const auto &persona : book().customPersonas(signedInUser))
            names.append(persona.texts.name);
        return names;
    }

    QString customID;
};

TEST_F(PersonaEditorTest, ADraftIsCreatedOnTheServiceAndBecomesActive)
{
    typeDraft(QStringLiteral("Pirate"), QStringLiteral("  Talk like a pirate  "));
    EXPECT_TRUE(model->canSavePersonaEditor());

    testsupport::runTask(model->saveEditingPersona());

    EXPECT_EQ(namesOnService(), (QStringList{QStringLiteral("Mine"), QStringLiteral("Pirate")}));
    EXPECT_FALSE(model->isEditingDraftPersona());
    EXPECT_EQ(model->personaSaveError(), std::nullopt);
    EXPECT_EQ(model->personaEditorStyle(), QStringLiteral("Talk like a pirate"));
    settle();
    EXPECT_EQ(model->activePersonaID(), settingsStore->settings().activePersonaID);
    EXPECT_EQ(model->editingPersona()->name, QStringLiteral("Pirate"));
    EXPECT_EQ(events(QStringLiteral("create_custom_persona")).size(), 1);
}

// A second press while a save runs does nothing, so no persona is created twice.
TEST_F(PersonaEditorTest, OnePersonaSaveOrDeleteAtATime)
{
    typeDraft(QStringLiteral("Pirate"), QStringLiteral("Arr"));
    QCoro::Task<void> first = model->saveEditingPersona();
    EXPECT_TRUE(model->personaOperationInFlight());
    testsupport::runTask(model->saveEditingPersona());
    // A delete confirmed meanwhile closes its dialog and says why.
    model->requestPersonaDeletion();
    ASSERT_TRUE(model->showPersonaDeleteConfirmation());
    testsupport::runTask(model->removeActivePersona());
    EXPECT_FALSE(model->showPersonaDeleteConfirmation());
    EXPECT_EQ(model->personaSaveError(), localizedString(QStringLiteral("roda_dashboard_persona_change_in_progress")));
    testsupport::runTask(std::move(first));

    const auto posts = service().receivedRequests(personasPath);
    EXPECT_EQ(std::count_if(posts.cbegin(), posts.cend(),
                            [](const devservice::DevRequest &request) { return request.method == "POST"; }),
              1);
    EXPECT_EQ(namesOnService(), (QStringList{QStringLiteral("Mine"), QStringLiteral("Pirate")}));
    EXPECT_FALSE(model->personaOperationInFlight());
}

// The persona deleted is the one the signedInUser asked to delete, whatever is active when confirmed.
TEST_F(PersonaEditorTest, DeletionTakesThePersonaAskedFor)
{
    model->selectPersona(customID);
    settle();
    model->requestPersonaDeletion();
    EXPECT_TRUE(model->showPersonaDeleteConfirmation());
    model->selectPersona(QStringLiteral("translator"));
    settle();

    testsupport::runTask(model->removeActivePersona());

    EXPECT_TRUE(namesOnService().isEmpty());
    EXPECT_TRUE(book().hiddenBuiltinKeys(signedInUser).isEmpty());
    EXPECT_FALSE(model->showPersonaDeleteConfirmation());
    EXPECT_EQ(events(QStringLiteral("delete_custom_persona")).size(), 1);

    // Cancelling forgets the request: a later confirmation takes the active persona again.
    model->requestPersonaDeletion();
    model->setShowPersonaDeleteConfirmation(false);
    model->selectPersona(QStringLiteral("default"));
    settle();
    testsupport::runTask(model->removeActivePersona());
    EXPECT_EQ(model->personaSaveError(), localizedString(QStringLiteral("roda_dashboard_default_persona_cannot_be_deleted")));
}

// An update that the service refuses leaves the signedInUser's edits in the editor; an update is not a
// creation.
TEST_F(PersonaEditorTest, UpdatesKeepRefusedEditsAndAreNotCountedAsCreations)
{
    model->selectPersona(customID);
    settle();
    const QString refused = QStringLiteral("Say ") + QString::fromUtf8(devservice::PersonaBook::sensitiveMarker);
    model->setPersonaEditorStyle(refused);
    ASSERT_TRUE(model->canSavePersonaEditor());

    testsupport::runTask(model->saveEditingPersona());
    EXPECT_EQ(model->personaSaveError(), localizedString(QStringLiteral("roda_dashboard_persona_save_sensitive_message")));
    EXPECT_EQ(model->personaEditorStyle(), refused);

    model->setPersonaEditorStyle(QStringLiteral("Say it plainly"));
    testsupport::runTask(model->saveEditingPersona());
    EXPECT_EQ(model->personaSaveError(), std::nullopt);
    EXPECT_EQ(book().customPersonas(signedInUser).constFirst().texts.prompt, QStringLiteral("Say it plainly"));
    EXPECT_TRUE(events(QStringLiteral("create_custom_persona")).isEmpty());
}

TEST_F(PersonaEditorTest, SavingABuiltInMakesACopyWithoutAskingTheService)
{
    model->selectPersona(QStringLiteral("translator"));
    settle();
    const qsizetype requests = personaRequests();
    const QString suffix = localizedString(QStringLiteral("settings_viewmodel_persona_custom_suffix"));

    testsupport::runTask(model->saveEditingPersona());
    ASSERT_TRUE(model->isEditingDraftPersona());
    const QString copyName = model->personas().constLast().name;
    EXPECT_TRUE(copyName.endsWith(suffix));
    EXPECT_EQ(model->personaEditorName(), copyName);

    // Saving the copy's editor again as a draft creates it; its name keeps one suffix.
    testsupport::runTask(model->saveEditingPersona());
    EXPECT_EQ(personaRequests(), requests + 2); // the create and the list after it
    EXPECT_EQ(namesOnService().constLast(), copyName);
    EXPECT_EQ(copyName.count(suffix), 1);
}

TEST_F(PersonaEditorTest, ACreateTheServiceRefusesKeepsTheDraft)
{
    typeDraft(QStringLiteral("Pirate"), QStringLiteral("Arr"));
    service().scriptNext("POST", personasPath, devservice::DevResponse::businessError(500200, "create down"));

    testsupport::runTask(model->saveEditingPersona());

    EXPECT_EQ(model->personaSaveError(),
              localizedFormat(
                  QStringLiteral("settings_viewmodel_persona_operation_failed_detail_format"),
                  {localizedString(QStringLiteral("settings_viewmodel_persona_action_add")), QStringLiteral("create down")}));
    EXPECT_TRUE(model->isEditingDraftPersona());
    EXPECT_EQ(model->personaEditorName(), QStringLiteral("Pirate"));
}

TEST_F(PersonaEditorTest, DeletingTheDraftOnlyDiscardsIt)
{
    typeDraft(QStringLiteral("Pirate"), QStringLiteral("Arr"));
    const qsizetype requests = personaRequests();
    model->requestPersonaDeletion();
    testsupport::runTask(model->removeActivePersona());

    EXPECT_EQ(personaRequests(), requests);
    EXPECT_FALSE(model->isEditingDraftPersona());
    EXPECT_EQ(model->personas(), settingsStore->settings().personas);
    EXPECT_TRUE(events(QStringLiteral("delete_custom_persona")).isEmpty());
}

TEST_F(PersonaEditorTest, WithoutPersonaServicesEveryChangeAsksToSignIn)
{
    model = makeModel(false);
    model->beginAddingPersona();
    EXPECT_EQ(model->personaSaveError(), localizedString(QStringLiteral("roda_dashboard_cannot_add_persona_now_please_sign")));

    model->selectPersona(customID);
    settle();
    EXPECT_EQ(model->activePersonaID(), customID);
    EXPECT_EQ(model->personaSaveError(), std::nullopt);
    model->setPersonaEditorName(QStringLiteral("Renamed"));
    testsupport::runTask(model->saveEditingPersona());
    EXPECT_EQ(model->personaSaveError(), localizedString(QStringLiteral("roda_dashboard_cannot_edit_persona_now_please_sign")));
    testsupport::runTask(model->removeActivePersona());
    EXPECT_EQ(model->personaSaveError(), localizedString(QStringLiteral("roda_dashboard_cannot_delete_persona_now_please_sign")));
}

TEST_F(PersonaEditorTest, SwitchingPersonasIsTrackedOnlyWhenTheActiveOneChanges)
{
    model->selectPersona(QStringLiteral("translator"));
    model->selectPersona(QStringLiteral("translator"));
    model->selectPersona(QStringLiteral("nobody has this id"));
    settle();

    const auto switches = events(QStringLiteral("persona_switch"));
    ASSERT_EQ(switches.size(), 1);
    EXPECT_EQ(switches.constFirst().params.value(QStringLiteral("persona_type")),
              AnalyticsValue(QStringLiteral("default_style")));
    EXPECT_EQ(model->activePersonaID(), QStringLiteral("translator"));
}

// Whether the editor's button is enabled, for the draft, a built-in and a custom persona.
TEST_F(PersonaEditorTest, SavingIsOfferedForRealChangesWithinTheStyleLimit)
{
    const QString limit(SettingsViewModel::personaStyleLimit, QLatin1Char('s'));
    model->selectPersona(customID);
    settle();
    EXPECT_FALSE(model->canSavePersonaEditor()); // nothing changed
    model->setPersonaEditorSymbol(QStringLiteral("  "));
    EXPECT_FALSE(model->canSavePersonaEditor()); // an emptied symbol is the persona's own
    model->setPersonaEditorSymbol(QStringLiteral("leaf.fill"));
    EXPECT_TRUE(model->canSavePersonaEditor());
    model->setPersonaEditorStyle(QStringLiteral("  ") + limit + QStringLiteral("  "));
    EXPECT_TRUE(model->canSavePersonaEditor());
    model->setPersonaEditorStyle(limit + QStringLiteral("s"));
    EXPECT_FALSE(model->canSavePersonaEditor());
    testsupport::runTask(model->saveEditingPersona());
    EXPECT_EQ(model->personaSaveError(),
              localizedString(QStringLiteral("roda_dashboard_style_description_cannot_exceed_5000_characters")));

    model->selectPersona(QStringLiteral("translator"));
    settle();
    EXPECT_TRUE(model->canSavePersonaEditor());
    EXPECT_TRUE(model->canDeleteActivePersona());
    model->selectPersona(QStringLiteral("default"));
    settle();
    EXPECT_FALSE(model->canDeleteActivePersona());

    // A blank draft needs a name and a style; its list entry carries the add title meanwhile.
    model->beginAddingPersona();
    EXPECT_TRUE(model->personaEditorName().isEmpty());
    EXPECT_FALSE(model->canSavePersonaEditor());
    model->setPersonaEditorName(QStringLiteral("Pirate"));
    model->setPersonaEditorStyle(QStringLiteral("Arr"));
    EXPECT_TRUE(model->canSavePersonaEditor());
    EXPECT_EQ(model->personaApplyingEditorFields(*model->editingPersona()).name, QStringLiteral("Pirate"));
}
