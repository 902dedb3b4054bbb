// Writes the overlay's pictures (title emblem, result banners, perfect badge, shield warning,
// tutorial hand, toggle icons, button background, dimming layer) as PNGs with one sprite file
// each. Every picture is drawn from signed-distance shapes, so that edges are smooth at any size.
// Edit the recipes here and run it again rather than editing the files. With --icon it draws the
// desktop's icon instead (256 x 256), which the build makes for the install.
//
//   legion_ui_generator ASSET_FOLDER
//   legion_ui_generator --icon FILE
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "app/device/png_file.h"
#include "art/block_letters.h"
#include "art/canvas.h"
#include "art/shapes.h"

namespace {

using namespace legion::art;
using namespace legion::art::shapes;
using glm::vec2;

// One palette serves the emblem, banners, badges, button and desktop icon. Lighter and darker
// shades are mixed from these with kWhite and kInk where they are needed, so changing one colour
// here shifts several pictures together.
const Rgba kInk{0.12f, 0.05f, 0.03f, 1};
const Rgba kRed{0.74f, 0.09f, 0.07f, 1};
const Rgba kDarkRed{0.42f, 0.04f, 0.04f, 1};
const Rgba kGold{1.0f, 0.80f, 0.26f, 1};
const Rgba kDarkGold{0.70f, 0.47f, 0.10f, 1};
const Rgba kWhite{1, 1, 1, 1};
const Rgba kShadow{0, 0, 0, 0.45f};

// Reflects across the vertical line x = axis and leaves y alone: with axis 384, x 370 becomes 398.
vec2 Mirror(vec2 p, float axis) { return {2 * axis - p.x, p.y}; }

// Keeps the order of the points, so the mirrored outline winds the other way round. Polygon is
// handed both windings in this file.
std::vector<vec2> Mirrored(const std::vector<vec2>& points, float axis) {
    std::vector<vec2> out;
    for (const vec2& p : points) out.push_back(Mirror(p, axis));
    return out;
}

// A shape with a dark outline `outline` pixels wide around it.
void Outlined(Canvas& canvas, const Distance& shape, const Paint& paint, float outline) {
    // The ink goes first and the paint then covers its middle, leaving only the outer rim of ink
    // to see. In the other order the ink would hide the paint.
    canvas.Fill(Grow(shape, outline), kInk);
    canvas.Fill(shape, paint);
}

// A word in block letters with an outline and a drop shadow, legible on any ground.
void Lettering(Canvas& canvas, const std::string& text, vec2 centre, float cell, const Paint& paint, const Rgba& outline) {
    const letters::Word word = letters::BlockWord(text, centre, cell);
    canvas.Fill(Grow(word.shape, cell * 0.5f), Solid(Rgba{0, 0, 0, 0.35f}),
                {word.box.min + vec2(0, cell * 0.4f), word.box.max + vec2(0, cell * 0.4f)});
    // Sizes here are fractions of a cell, so the outline keeps its proportion to the letters: 4.2
    // pixels at the emblem's cell of 12, 2.8 at the badge's 8.
    canvas.Fill(Grow(word.shape, cell * 0.35f), Solid(outline), word.box);
    canvas.Fill(word.shape, paint, word.box);
}

// A ribbon across `centre` with notched tails folded behind it.
void Ribbon(Canvas& canvas, vec2 centre, vec2 half, const Rgba& face, const Rgba& fold, const Rgba& rim) {
    // A tail's tip lies half.x + tail from the centre, so the ribbon is wider than `half` says. On
    // a banner that is 350 + 1.6 * 92 = 497.2 of the 512 pixels on each side, before 4 pixels of
    // outline.
    const float tail = half.y * 1.6f;
    // The inner end runs 0.4 of a tail under the body, which is painted later and hides it. The
    // third point is the notch, cut 0.45 of a tail in from the tips. The tail sits lower than the
    // body, so it shows beneath the body's bottom edge.
    const std::vector<vec2> leftTail = {{centre.x - half.x + tail * 0.4f, centre.y - half.y * 0.55f},
                                        {centre.x - half.x - tail, centre.y - half.y * 0.55f},
                                        {centre.x - half.x - tail * 0.55f, centre.y + half.y * 0.2f},
                                        {centre.x - half.x - tail, centre.y + half.y * 1.05f},
                                        {centre.x - half.x + tail * 0.4f, centre.y + half.y * 1.05f}};
    // A small triangle that joins the body's lower corner to the bottom of the tail. It starts 2
    // pixels inside the body, so that no gap opens between them once the body is painted over it.
    const std::vector<vec2> leftFold = {{centre.x - half.x + 2, centre.y + half.y - 2},
                                        {centre.x - half.x + tail * 0.4f, centre.y + half.y * 1.05f},
                                        {centre.x - half.x + tail * 0.4f, centre.y + half.y - 2}};
    for (const auto& points : {leftTail, Mirrored(leftTail, centre.x)}) {
        canvas.Shadow(Polygon(points), kShadow, {0, half.y * 0.12f}, half.y * 0.15f);
        Outlined(canvas, Polygon(points), Solid(Mix(fold, kInk, 0.15f)), 4);
    }
    // The folds must come after the tails they lie on and before the body that covers their top
    // edge.
    for (const auto& points : {leftFold, Mirrored(leftFold, centre.x)}) canvas.Fill(Polygon(points), Mix(fold, kInk, 0.5f));
    const Distance body = RoundedBox(centre, half, half.y * 0.18f);
    canvas.Shadow(body, kShadow, {0, half.y * 0.12f}, half.y * 0.2f);
    canvas.Fill(Grow(body, 4), kInk);
    canvas.Fill(body, rim);
    // The face is shrunk by 0.14 of the half height and what stays uncovered is the rim: 12.9
    // pixels on a banner, where half.y is 92.
    canvas.Fill(Grow(body, -half.y * 0.14f), LinearGradient(centre - vec2(0, half.y), Mix(face, kWhite, 0.18f),
                                                            centre + vec2(0, half.y), Mix(face, kInk, 0.25f)));
}

// Coordinates are pixels of the 768 x 768 canvas that main's table asks for, with y growing
// downwards, and they do not follow the canvas size. Parts are painted back to front, so moving a
// block changes what hides what.
void TitleEmblem(Canvas& canvas) {
    const float cx = 384;
    // The standard's pole and crossbar, behind everything.
    const Distance pole = Union(Stroke({cx, 150}, {cx, 720}, 11), Stroke({cx - 170, 215}, {cx + 170, 215}, 9));
    canvas.Shadow(pole, kShadow, {0, 8}, 8);
    Outlined(canvas, pole, LinearGradient({cx - 11, 0}, kGold, {cx + 11, 0}, kDarkGold), 4);
    for (float side : {-1.0f, 1.0f}) Outlined(canvas, Circle({cx + side * 170, 215}, 16), Solid(kGold), 4);

    // The shield: a tall oval board with a gold rim, a boss and crossed bands.
    const vec2 shieldCentre{cx, 395};
    const Distance board = RoundedBox(shieldCentre, {150, 175}, 70);
    canvas.Shadow(board, kShadow, {0, 14}, 16);
    // Three fills of one board, each smaller than the last, leave 4 pixels of ink and 14 of gold
    // around the red.
    canvas.Fill(Grow(board, 18), kInk);
    canvas.Fill(Grow(board, 14), LinearGradient({0, 200}, kGold, {0, 590}, kDarkGold));
    canvas.Fill(board, RadialGradient(shieldCentre - vec2(40, 60), 260, Mix(kRed, kWhite, 0.12f), kDarkRed));
    const Distance bands =
        Intersect(Union(Stroke({cx, 230}, {cx, 560}, 12), Stroke({cx - 150, 395}, {cx + 150, 395}, 12)), Grow(board, -10));
    // The bands were clipped to the board shrunk by 10, so their ends stop short of the rim: the
    // board's left edge is at 384 - 150 = 234 and the crossing band begins at 244.
    canvas.Fill(bands, LinearGradient({0, 230}, kGold, {0, 560}, kDarkGold));
    // The quarter turns plus an eighth give 45, 135, 225 and 315 degrees, which puts the ornaments
    // between the bands. Each is a rod from 60 to 120 pixels out with a dot at 128 over its end.
    // The boss is painted afterwards.
    for (float a = 0; a < 360; a += 90) {
        const float r = a * std::numbers::pi_v<float> / 180 + std::numbers::pi_v<float> / 4;
        const vec2 dir{std::cos(r), std::sin(r)};
        canvas.Fill(Stroke(shieldCentre + dir * 60.0f, shieldCentre + dir * 120.0f, 7), kGold);
        canvas.Fill(Circle(shieldCentre + dir * 128.0f, 11), kGold);
    }
    Outlined(canvas, Circle(shieldCentre, 50),
             RadialGradient(shieldCentre - vec2(15, 15), 70, Mix(kGold, kWhite, 0.5f), kDarkGold), 5);

    // The eagle on top of the pole, wings spread.
    const std::vector<vec2> wing = {{cx - 14, 150},  {cx - 60, 95},   {cx - 120, 40}, {cx - 175, 30},
                                    {cx - 150, 62},  {cx - 178, 74},  {cx - 145, 98}, {cx - 165, 118},
                                    {cx - 120, 130}, {cx - 125, 152}, {cx - 70, 158}};
    const Distance eagle =
        Union(Union(Polygon(wing), Polygon(Mirrored(wing, cx))), Union(Ellipse({cx, 145}, {32, 46}, 0), Circle({cx, 92}, 24)));
    const Distance tail = Polygon({{cx - 24, 180}, {cx + 24, 180}, {cx + 34, 212}, {cx - 34, 212}});
    // Wings, body, head and tail become one shape before outlining, so the ink follows the
    // silhouette. Outlined one by one, they would show dark lines where they overlap.
    const Distance bird = Union(eagle, tail);
    canvas.Shadow(bird, kShadow, {0, 8}, 8);
    Outlined(canvas, bird, LinearGradient({0, 30}, Mix(kGold, kWhite, 0.35f), {0, 212}, kDarkGold), 5);
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < 3; ++i) {
            // Three feather lines on each wing, each lower and longer than the one before. For i =
            // 0 the line runs from 40 pixels off the axis at y 120 to 95 off at y 80; for i = 2
            // from y 164 to 125 off at y 124.
            const float y = 70 + 22.0f * static_cast<float>(i);
            canvas.Fill(Stroke({cx + side * 40, y + 50}, {cx + side * (95 + 15.0f * static_cast<float>(i)), y + 10}, 3),
                        kDarkGold);
        }
    }
    // The beak is on one side only, so the eagle looks to the right. It starts at cx + 18, inside
    // the head's radius of 24, which leaves no gap.
    canvas.Fill(Polygon({{cx + 18, 86}, {cx + 44, 96}, {cx + 20, 104}}), kDarkGold);
    canvas.Fill(Circle({cx + 8, 86}, 5), kInk);

    // The ribbon with the game's name.
    Ribbon(canvas, {cx, 640}, {270, 62}, kRed, kDarkRed, kGold);
    // The gradient is in canvas coordinates, 42 pixels either side of the ribbon's centre at 640.
    // Moving the ribbon means moving the word and these two ends with it.
    Lettering(canvas, "LEGION", {cx, 640}, 12, LinearGradient({0, 598}, Mix(kGold, kWhite, 0.45f), {0, 682}, kGold), kInk);
}

// Winning and losing share this layout, so the two pictures differ only in word and colours.
// `letters` is the colour at the foot of the word; the top is mixed halfway to white.
void Banner(Canvas& canvas, const std::string& word, const Rgba& face, const Rgba& fold, const Rgba& rim, const Rgba& letters) {
    const vec2 centre{512, 160};
    Ribbon(canvas, centre, {350, 92}, face, fold, rim);
    // The trim lines lie at y 85 and 235, just inside the face, which spans about 81 to 239 once
    // the rim is taken off.
    for (float side : {-1.0f, 1.0f})
        canvas.Fill(Stroke(centre + vec2(-330, side * 75), centre + vec2(330, side * 75), 3), Mix(rim, kWhite, 0.3f));
    Lettering(canvas, word, centre, 16, LinearGradient({0, 100}, Mix(letters, kWhite, 0.5f), {0, 220}, letters), kInk);
}

void PerfectBadge(Canvas& canvas) {
    const vec2 c{256, 236};
    // The points reach 230 pixels and the ink 5 more, 235 in all, against 236 from the centre to
    // the top edge. A larger burst would be cut off there.
    const Distance burst = Star(c, 230, 180, 18, 0);
    canvas.Shadow(burst, kShadow, {0, 10}, 12);
    Outlined(canvas, burst, RadialGradient(c, 230, Mix(kGold, kWhite, 0.4f), kGold), 5);
    const Distance disc = Circle(c, 160);
    canvas.Fill(Grow(disc, 6), kInk);
    canvas.Fill(disc, RadialGradient(c - vec2(40, 50), 220, Mix(kGold, kWhite, 0.25f), kDarkGold));
    // Laurel: two sprigs of leaves along the disc's lower rim.
    const Rgba leaf{0.22f, 0.55f, 0.2f, 1};
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < 7; ++i) {
            // With y pointing down, angles grow clockwise on screen: the leaves start at 105
            // degrees, just left of the bottom, pass the left side at 180 and end at 219.
            const float degrees = 105.0f + 19.0f * static_cast<float>(i);
            const float a = degrees * std::numbers::pi_v<float> / 180;
            const vec2 at = c + 128.0f * vec2(std::cos(a), std::sin(a));
            // Along the rim, tipped a little outwards, and mirrored for the right-hand sprig.
            const float along = degrees + 90.0f + 25.0f;
            const vec2 place = side > 0 ? Mirror(at, c.x) : at;
            // A left-right flip turns an angle a into 180 - a, and an ellipse looks the same after
            // half a turn, so -a is enough. The first leaf is at 220 on the left and -220 on the
            // right.
            Outlined(canvas, Ellipse(place, {22, 9}, side > 0 ? -along : along), Solid(leaf), 3);
        }
    }
    // Raised 18 pixels above the disc's centre, because the ribbon, painted last, covers the disc
    // from y 356 down, along with part of the lowest leaves.
    const Distance star = Star(c - vec2(0, 18), 78, 34, 5, 0);
    Outlined(canvas, star, LinearGradient({0, 140}, kWhite, {0, 300}, Mix(kGold, kWhite, 0.5f)), 5);
    Ribbon(canvas, {256, 400}, {190, 44}, kRed, kDarkRed, kGold);
    Lettering(canvas, "PERFECT", {256, 400}, 8, Solid(Mix(kGold, kWhite, 0.5f)), kInk);
}

void ShieldWarning(Canvas& canvas) {
    // The points pair up around x = 128 (46 with 210, 42 with 214), so move them in pairs to keep
    // the shield symmetrical.
    const Distance shield = Polygon(
        {{46, 34}, {128, 20}, {210, 34}, {214, 118}, {198, 168}, {168, 206}, {128, 236}, {88, 206}, {58, 168}, {42, 118}});
    canvas.Shadow(shield, kShadow, {0, 6}, 6);
    canvas.Fill(Grow(shield, 6), kInk);
    canvas.Fill(shield, LinearGradient({0, 20}, kGold, {0, 236}, kDarkGold));
    canvas.Fill(Grow(shield, -14), LinearGradient({0, 30}, Mix(kRed, kWhite, 0.15f), {0, 226}, kDarkRed));
    // The bar ends at y 150 and the dot begins at 167. After 5 pixels of ink on each, 7 pixels of
    // red still separate them.
    const Distance mark = Union(Polygon({{110, 58}, {146, 58}, {138, 150}, {118, 150}}), Circle({128, 184}, 17));
    canvas.Fill(Grow(mark, 5), kInk);
    canvas.Fill(mark, kWhite);
}

void TutorialHand(Canvas& canvas) {
    const Distance finger = Stroke({104, 34}, {104, 150}, 19);
    const Distance palm = RoundedBox({134, 168}, {56, 52}, 28);
    const Distance thumb = Stroke({86, 196}, {62, 146}, 17);
    const Distance folded = Union(Union(Stroke({128, 132}, {172, 132}, 16), Stroke({132, 162}, {176, 162}, 15)),
                                  Stroke({134, 190}, {170, 190}, 14));
    // Joined into one shape so that the outline runs around the whole hand and not around each
    // finger.
    const Distance hand = Union(Union(finger, palm), Union(thumb, folded));
    const Distance cuff = RoundedBox({138, 236}, {46, 18}, 6);
    canvas.Shadow(Union(hand, cuff), kShadow, {6, 8}, 8);
    // The cuff comes before the hand, so the palm's lower edge overlaps it like a wrist coming out
    // of a sleeve.
    Outlined(canvas, cuff, Solid(kRed), 5);
    Outlined(canvas, hand, LinearGradient({60, 0}, Rgba{1, 0.95f, 0.88f, 1}, {190, 0}, Rgba{0.93f, 0.80f, 0.68f, 1}), 5);
    // The union swallowed the edges between the folded fingers, so they are drawn back in, between
    // the strokes at 132, 162 and 190.
    for (float y : {147.0f, 176.0f}) canvas.Fill(Stroke({134, y}, {172, y}, 1.8f), kInk);
    canvas.Fill(RoundedBox({104, 44}, {9, 7}, 4), Rgba{1, 1, 1, 0.7f});
}

// The box and the cone overlap from x 46 to 52, so they read as one piece. Both audio icons use
// this shape, which keeps the speaker in place when the toggle changes.
Distance Speaker() { return Union(RoundedBox({40, 64}, {12, 16}, 3), Polygon({{46, 48}, {76, 24}, {76, 104}, {46, 80}})); }

// The shape is filled in a single white, so detail inside an icon has to come from gaps cut into
// the shape, as Phone and VibrationOff do.
void Icon(Canvas& canvas, const Distance& shape) {
    canvas.Shadow(shape, Rgba{0, 0, 0, 0.5f}, {0, 3}, 3);
    canvas.Fill(shape, kWhite);
}

void AudioOn(Canvas& canvas) {
    // The triangle has its tip at the rings' centre and opens to the right, about 50 degrees up
    // and down, so only the arcs in front of the speaker remain.
    const Distance waves =
        Intersect(Union(Ring({72, 64}, 20, 5), Ring({72, 64}, 36, 5)), Polygon({{72, 64}, {128, -4}, {128, 132}}));
    Icon(canvas, Union(Speaker(), waves));
}

void AudioOff(Canvas& canvas) {
    const Distance cross = Union(Stroke({88, 50}, {114, 78}, 5), Stroke({114, 50}, {88, 78}, 5));
    Icon(canvas, Union(Speaker(), cross));
}

// The opening is centred 2 pixels higher than the body, which leaves a border of 8 pixels above it
// and 12 below.
Distance Phone() { return Subtract(RoundedBox({64, 64}, {20, 34}, 8), RoundedBox({64, 62}, {12, 24}, 3)); }

Distance Buzz() {
    // Gives Union something to start from. A circle of no size, far off the 128 x 128 canvas, adds
    // nothing visible to the icon.
    Distance lines = Circle({-100, -100}, 0);
    for (float side : {-1.0f, 1.0f}) {
        const std::vector<vec2> zig = {
            {64 + side * 34, 40}, {64 + side * 44, 52}, {64 + side * 34, 64}, {64 + side * 44, 76}, {64 + side * 34, 88}};
        // Five points make four strokes on each side. The test on i + 1 keeps zig[i + 1] within
        // the list.
        for (size_t i = 0; i + 1 < zig.size(); ++i) lines = Union(lines, Stroke(zig[i], zig[i + 1], 3.5f));
    }
    return lines;
}

void VibrationOn(Canvas& canvas) { Icon(canvas, Union(Phone(), Buzz())); }

void VibrationOff(Canvas& canvas) {
    // The widened slash is cut out of the picture first and the slash itself added afterwards;
    // cutting last would remove the slash too.
    const Distance slash = Stroke({24, 104}, {104, 24}, 5);
    // A gap around the slash keeps it readable where it crosses the phone.
    Icon(canvas, Union(Subtract(Union(Phone(), Buzz()), Grow(slash, 5)), slash));
}

void ButtonRound(Canvas& canvas) {
    // Centred 4 pixels above the middle to leave room for the shadow: the disc ends at y 234 and
    // its shadow is moved 8 further down.
    const vec2 c{128, 124};
    const Distance disc = Circle(c, 110);
    canvas.Shadow(disc, kShadow, {0, 8}, 8);
    canvas.Fill(Grow(disc, 5), kInk);
    canvas.Fill(disc, LinearGradient({0, 14}, Mix(kGold, kWhite, 0.3f), {0, 234}, kDarkGold));
    canvas.Fill(Circle(c, 96), LinearGradient({0, 28}, Mix(kRed, kWhite, 0.12f), {0, 220}, kDarkRed));
    // A faint gloss: the circle, moved up by 60, keeps only the part of the ring within about 65
    // degrees either side of the top.
    canvas.Fill(Intersect(Ring(c, 84, 4), Circle(c - vec2(0, 60), 80)), Rgba{1, 1, 1, 0.25f});
}

// Darker towards the corners; the overlay lays it over the whole screen at half opacity.
void DimVignette(Canvas& canvas) {
    // A distance far below zero everywhere means inside everywhere, so the fill covers the whole
    // canvas without a soft edge.
    const Distance everywhere = [](vec2) { return -1e9f; };
    // The radius of 181 is the distance from the centre to a corner, 128 times the root of 2, so
    // full black is reached just at the corners. At half opacity the screen is darkened by 0.3 in
    // the middle and 0.5 there.
    canvas.Fill(everywhere, RadialGradient({128, 128}, 181, Rgba{0, 0, 0, 0.6f}, Rgba{0, 0, 0, 1}));
}

// The desktop's icon: the legion's shield on a red tile with a gold rim, legible at 32 pixels.
void AppIcon(Canvas& canvas) {
    // A plainer cousin of the emblem's shield with heavy shapes. Shown at 32 pixels it is an
    // eighth of this size, and the tile's 12 pixel rim is still 1.5 pixels wide.
    const vec2 c{128, 128};
    const Distance tile = RoundedBox(c, {118, 118}, 44);
    canvas.Fill(Grow(tile, 2), kInk);
    canvas.Fill(tile, LinearGradient({0, 10}, kGold, {0, 246}, kDarkGold));
    canvas.Fill(Grow(tile, -12), RadialGradient(c - vec2(30, 40), 200, Mix(kRed, kWhite, 0.1f), kDarkRed));
    const vec2 shieldCentre{128, 132};
    const Distance board = RoundedBox(shieldCentre, {58, 72}, 28);
    // The shadow is drawn after the tile so that it falls on it.
    canvas.Shadow(board, kShadow, {0, 8}, 8);
    canvas.Fill(Grow(board, 10), kInk);
    canvas.Fill(Grow(board, 7), LinearGradient({0, 50}, kGold, {0, 214}, kDarkGold));
    canvas.Fill(board, RadialGradient(shieldCentre - vec2(18, 26), 110, Mix(kRed, kWhite, 0.18f), kDarkRed));
    const Distance bands =
        Intersect(Union(Stroke({128, 60}, {128, 204}, 7), Stroke({70, 132}, {186, 132}, 7)), Grow(board, -5));
    canvas.Fill(bands, LinearGradient({0, 60}, kGold, {0, 204}, kDarkGold));
    Outlined(canvas, Circle(shieldCentre, 21),
             RadialGradient(shieldCentre - vec2(6, 6), 30, Mix(kGold, kWhite, 0.5f), kDarkGold), 3);
}

// One row of main's table. `file` is the stem of both the PNG and the sprite file, and `name` goes
// into the JSON unescaped, so neither may hold a quote or a backslash. Width and height must suit
// the fixed coordinates in `draw`.
struct Picture {
    const char* file;
    const char* name;
    int width;
    int height;
    std::function<void(Canvas&)> draw;
};

bool WriteSprite(const std::filesystem::path& folder, const Picture& picture) {
    const std::filesystem::path file = folder / "sprites/ui" / (std::string(picture.file) + ".sprite.json");
    std::ofstream out(file);
    out << "{ \"name\": \"" << picture.name << "\", \"texture\": \"textures/ui/" << picture.file
        << ".png\", \"uvRect\": [0, 0, 1, 1] }\n";
    // A stream that failed to open stays failed and ignores what is written to it, so this one
    // test also covers a missing folder.
    if (!out) std::fprintf(stderr, "legion_ui_generator: cannot write %s\n", file.string().c_str());
    return static_cast<bool>(out);
}

// Returns the program's exit code, which main passes on. Unlike the asset run it creates no
// folders. WritePng reports trouble as text, and an empty string means success.
int WriteIcon(const std::filesystem::path& file) {
    Canvas canvas(256, 256);
    AppIcon(canvas);
    const std::string error = legion::app::WritePng(file, canvas.Width(), canvas.Height(), canvas.StraightRgba8());
    if (!error.empty()) {
        std::fprintf(stderr, "legion_ui_generator: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit codes are 0 for success, 1 when something could not be written and 2 for wrong
    // arguments.
    if (argc == 3 && std::string(argv[1]) == "--icon") return WriteIcon(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: legion_ui_generator ASSET_FOLDER | --icon FILE\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // Passing an error code stops create_directories from throwing. It is not read, since a folder
    // that could not be made shows up below as a failed write.
    std::error_code ec;
    std::filesystem::create_directories(folder / "textures/ui", ec);
    std::filesystem::create_directories(folder / "sprites/ui", ec);
    const std::vector<Picture> pictures = {
        {"title_emblem", "Title Emblem", 768, 768, TitleEmblem},
        {"banner_win", "Win Banner", 1024, 320,
         [](Canvas& c) {
             Banner(c, "VICTORY", Rgba{0.12f, 0.48f, 0.2f, 1}, Rgba{0.06f, 0.3f, 0.1f, 1}, kGold, kGold);
         }},
        {"banner_fail", "Fail Banner", 1024, 320,
         [](Canvas& c) {
             Banner(c, "DEFEAT", Rgba{0.36f, 0.05f, 0.05f, 1}, Rgba{0.2f, 0.03f, 0.03f, 1}, Rgba{0.5f, 0.5f, 0.52f, 1},
                    Rgba{0.72f, 0.72f, 0.74f, 1});
         }},
        {"perfect_badge", "Perfect Badge", 512, 512, PerfectBadge},
        {"shield_warning", "Shield Warning", 256, 256, ShieldWarning},
        {"tutorial_hand", "Tutorial Hand", 256, 256, TutorialHand},
        {"audio_on", "Audio On", 128, 128, AudioOn},
        {"audio_off", "Audio Off", 128, 128, AudioOff},
        {"vibration_on", "Vibration On", 128, 128, VibrationOn},
        {"vibration_off", "Vibration Off", 128, 128, VibrationOff},
        {"button_round", "Round Button", 256, 256, ButtonRound},
        {"dim_vignette", "Dim Vignette", 256, 256, DimVignette},
    };
    bool ok = true;
    for (const Picture& picture : pictures) {
        Canvas canvas(picture.width, picture.height);
        picture.draw(canvas);
        const std::filesystem::path png = folder / "textures/ui" / (std::string(picture.file) + ".png");
        const std::string error = legion::app::WritePng(png, canvas.Width(), canvas.Height(), canvas.StraightRgba8());
        if (!error.empty()) {
            std::fprintf(stderr, "legion_ui_generator: %s\n", error.c_str());
            // One failure does not stop the run: this picture's sprite file is skipped, the rest
            // are still tried, and the exit code becomes 1.
            ok = false;
            continue;
        }
        // With &= the call is made even when ok is already false; ok && WriteSprite(...) would
        // skip the sprites after a first failure.
        ok &= WriteSprite(folder, picture);
        std::printf("wrote %s\n", png.string().c_str());
    }
    return ok ? 0 : 1;
}
