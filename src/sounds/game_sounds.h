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
constexpr const char* hostage_join = "hostage_join";
constexpr const char* pit_fall = "pit_fall";
constexpr const char* log_hit = "log_hit";
constexpr const char* archer_fall = "archer_fall";
constexpr const char* pilum_hit = "pilum_hit";
constexpr const char* enemy_fall = "enemy_fall";

// Every one of them, for checks that each has its file.
constexpr const char* all[] = {march,  volley, arrow_shield, arrow_hit, clash,   pilum_throw, perfect,   victory,
                               defeat, button, hostage_join, pit_fall,  log_hit, archer_fall, pilum_hit, enemy_fall};

}  // namespace legion::GameSounds
