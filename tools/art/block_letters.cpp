/*
 * Turns a word into a single signed-distance shape made of one small square for each filled cell
 * of its letters. BlockWord derives the top-left corner from BlockWordWidth, looks the characters
 * up in Glyphs and collects their squares. The shape it returns answers with the distance to the
 * nearest square.
 */
#include "art/block_letters.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "art/shapes.h"

namespace legion::art::letters {

namespace {

using Glyph = std::array<const char*, 7>;

// Built on the first call and shared from then on. Rows must be five characters long, because
// BlockWord reads columns 0 to 4 unchecked. Lower-case letters have no entry.
const std::map<char, Glyph>& Glyphs() {
    static const std::map<char, Glyph> glyphs = {
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'C', {".####", "#....", "#....", "#....", "#....", "#....", ".####"}},
        {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
        {'G', {".####", "#....", "#....", "#.###", "#...#", "#...#", ".####"}},
        {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'N', {"#...#", "##..#", "##..#", "#.#.#", "#..##", "#..##", "#...#"}},
        {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
        {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
        {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    };
    return glyphs;
}

constexpr float kAdvance = 6.0f;  // five cells and a gap

}  // namespace

float BlockWordWidth(const std::string& text) {
    // The last letter has no gap after it: three letters take 6 * 3 - 1 = 17 cells. Empty text
    // would otherwise come out as -1.
    return text.empty() ? 0.0f : kAdvance * static_cast<float>(text.size()) - 1.0f;
}

Word BlockWord(const std::string& text, glm::vec2 centre, float cell) {
    const glm::vec2 size{BlockWordWidth(text) * cell, 7.0f * cell};
    const glm::vec2 topLeft = centre - size * 0.5f;
    std::vector<Distance> squares;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto glyph = Glyphs().find(text[i]);
        // The index still counts the skipped character, which is what leaves its gap.
        if (glyph == Glyphs().end()) continue;
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 5; ++column) {
                if (glyph->second[static_cast<size_t>(row)][column] != '#') continue;
                const glm::vec2 c =
                    topLeft + cell * glm::vec2(kAdvance * static_cast<float>(i) + static_cast<float>(column) + 0.5f,
                                               static_cast<float>(row) + 0.5f);
                // A hair larger than a cell, so neighbouring squares join without a seam.
                squares.push_back(shapes::RoundedBox(c, glm::vec2(cell * 0.52f), 0.0f));
            }
        }
    }
    // The shape owns its squares and so outlives this call. Without any squares it answers 1e9,
    // far outside everywhere.
    Distance shape = [squares = std::move(squares)](glm::vec2 p) {
        float best = 1e9f;
        for (const Distance& s : squares) best = std::min(best, s(p));
        return best;
    };
    // With cells of 4 pixels the margin is 6: 4 for the outline and 2 to spare.
    return {std::move(shape), {topLeft - glm::vec2(cell * 1.5f), topLeft + size + glm::vec2(cell * 1.5f)}};
}

}  // namespace legion::art::letters
