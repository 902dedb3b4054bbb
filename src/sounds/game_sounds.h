#pragma once

// The names of the game's sound effects: each plays assets/sounds/<name>.wav, written by
// tools/sound_generator.cpp. Play one with Engine::Current()->GetAudio().PlaySound(GameSounds::volley).
namespace legion::GameSounds {

constexpr const char* march = "march";
constexpr const char* volley = "volley";
constexpr const char* arrow_shield = "arrow_shield";
constexpr const char* arrow_hit = "arrow_hit";
constexpr const char* clash = "clash";
constexpr const char* pilum_throw = "pilum_throw";
constexpr const char* perfect = "perfect";
constexpr const char* victory = "victory";
constexpr const char* defeat = "defeat";
constexpr const char* button = "button";

// Every one of them, for checks that each has its file.
constexpr const char* all[] = {march, volley, arrow_shield, arrow_hit, clash, pilum_throw, perfect, victory, defeat, button};

}  // namespace legion::GameSounds
