#pragma once
// The headless dump's branches of progression: every skater's and board's
// skills and training, and the daily challenges with their clock and box.
#include "core/JsonValue.h"

class GameState;

namespace game {

// {"skaters": [...], "boards": [...]} in list order: iap_id, the two skill
// levels by name, trainingOn, trainedSkill, trainingEnd ("yyyy-MM-dd
// HH:mm:ss" UTC, only while training), duplicates, upgrades, unlocked.
Vantor::Core::JsonValue DumpSkills(const GameState& gs);
// The active challenges (id, title, progress text, values, flags, whether a
// skip is offered), the set's clock, claimed flag, whether the box is offered.
Vantor::Core::JsonValue DumpChallenges(const GameState& gs);

}  // namespace game
