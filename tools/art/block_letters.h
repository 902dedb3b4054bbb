#pragma once

#include <string>

#include "art/canvas.h"

// The capitals the overlay's words need, five cells wide and seven high, drawn as joined squares.
namespace legion::art::letters {

struct Word {
    Distance shape;
    PixelBox box;  // every pixel the word can touch, with room for an outline of one cell
};

// Centred on `centre`; `cell` is the side of one square in pixels. Letters it has no glyph for
// are left as gaps.
Word BlockWord(const std::string& text, glm::vec2 centre, float cell);
// How wide BlockWord draws `text` with cells of one pixel.
float BlockWordWidth(const std::string& text);

}  // namespace legion::art::letters
