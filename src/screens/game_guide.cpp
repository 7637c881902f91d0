/*
 * Switches the prompt's object on and off directly, with no fade, and has no scene fields to
 * describe.
 */
#include "screens/game_guide.h"

#include "engine/scenes/fields.h"
#include "ui/ui_config.h"

namespace apogee {

std::string GameGuide::GetName() const { return UIConfig::GameGuide; }

void GameGuide::OnEnter(const UIArgs&) { gameObject().SetActive(true); }

void GameGuide::OnExit() { gameObject().SetActive(false); }

void GameGuide::Describe(Fields<GameGuide>&) {}

}  // namespace apogee
