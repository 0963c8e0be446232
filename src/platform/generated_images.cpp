/*
 * Draws a fixed set of small images in code and hands them out by name. Catalogue is the one table
 * behind both public functions: GenerateImage searches it and runs the maker it finds, and
 * GeneratedImageNames lists its keys. A maker starts from a transparent image and lays distance
 * shapes on it with a Painter, later shapes over earlier ones. Symbol, Emoji and Texture hold what
 * the makers of one family share. Positions and sizes are fractions of the image's side, with y
 * growing downwards.
 */
#include "platform/generated_images.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <tuple>
#include <utility>

#include "platform/painter.h"

namespace platform {

namespace {

using engine::Vec4;
using namespace sdf;

constexpr int kSide = 128;
constexpr float kPi = std::numbers::pi_v<float>;
const Vec4 kWhite{1, 1, 1, 1};
const Vec4 kInk{0.08f, 0.09f, 0.12f, 1};
const Vec4 kFace{1.f, 0.84f, 0.25f, 1};

// Image's constructor fills the pixels with 0, so whatever no shape covers stays transparent.
Image Blank() {
  return Image(kSide, kSide);
}

// Symbols are white with a dark rim, so they read on every game colour, the black too.
Image Symbol(const Distance& shape) {
  Image image = Blank();
  Painter(image).FillOutlined(shape, kWhite, kInk, 0.06f);
  return image;
}

// The lobes overlap between x 0.46 and 0.54. The triangle's top edge at y 0.47 lies above their
// lowest points at 0.57, so the union has no gap. Move one part and the others must follow.
Distance Heart() {
  const Distance lobes = Union(Circle({0.37f, 0.4f}, 0.17f), Circle({0.63f, 0.4f}, 0.17f));
  return Union(lobes, Polygon({{0.22f, 0.47f}, {0.78f, 0.47f}, {0.5f, 0.82f}}));
}

Image Emoji(const std::function<void(Painter&)>& features) {
  Image image = Blank();
  Painter paint(image);
  // The bubble: a white round with a tail, the face on it.
  paint.FillOutlined(
      Union(Circle({0.5f, 0.45f}, 0.4f), Polygon({{0.38f, 0.78f}, {0.56f, 0.8f}, {0.42f, 0.97f}})),
      kWhite, kInk, 0.025f);
  paint.FillOutlined(Circle({0.5f, 0.45f}, 0.3f), kFace, {0.8f, 0.55f, 0.1f, 1}, 0.015f);
  features(paint);
  return image;
}

// The eyes sit 0.1 to either side of the face's middle at x 0.5. Moods that draw other eyes leave
// this call out.
void Eyes(Painter& p, float r = 0.04f) {
  p.Fill(Circle({0.4f, 0.38f}, r), kInk);
  p.Fill(Circle({0.6f, 0.38f}, r), kInk);
}

// The base box reaches from -0.1 to 1.1, past the image on every side. Its own border thus never
// falls on an edge pixel, where it would show as a seam between tiles.
Image Texture(const std::function<void(Painter&)>& draw, Vec4 base) {
  Image image = Blank();
  Painter paint(image);
  paint.Fill(Box({0.5f, 0.5f}, {0.6f, 0.6f}), base);
  draw(paint);
  return image;
}

using Maker = std::function<Image()>;

// Built once, at the first call, and kept until the program ends. The keys view string literals,
// so views of them stay valid as long. A search stops at the first match: a second entry under the
// same name would never be reached.
const std::vector<std::pair<std::string_view, Maker>>& Catalogue() {
  static const std::vector<std::pair<std::string_view, Maker>> makers = {
      {"white",
       [] {
         Image image(4, 4);
         // Sets all four channels, alpha too, so the image is opaque white and a tint multiplied
         // with it comes out unchanged.
         for (auto& v : image.pixels) v = 255;
         return image;
       }},
      // Colour-blind symbols, one per game colour.
      {"symbol_circle",
       [] {
         return Symbol(Circle({0.5f, 0.5f}, 0.3f));
       }},
      {"symbol_square",
       [] {
         return Symbol(Box({0.5f, 0.5f}, {0.27f, 0.27f}, 0.03f));
       }},
      {"symbol_triangle",
       [] {
         return Symbol(Polygon({{0.5f, 0.17f}, {0.84f, 0.78f}, {0.16f, 0.78f}}));
       }},
      {"symbol_diamond",
       [] {
         return Symbol(Polygon({{0.5f, 0.13f}, {0.8f, 0.5f}, {0.5f, 0.87f}, {0.2f, 0.5f}}));
       }},
      {"symbol_star",
       [] {
         return Symbol(Star({0.5f, 0.53f}, 0.37f, 0.16f, 5));
       }},
      {"symbol_plus",
       [] {
         return Symbol(Union(Box({0.5f, 0.5f}, {0.1f, 0.33f}), Box({0.5f, 0.5f}, {0.33f, 0.1f})));
       }},
      {"symbol_heart", [] { return Symbol(Heart()); }},
      {"symbol_moon",
       [] {
         // The cutting circle's centre is about 0.19 from the moon's, up and to the right. 0.19 +
         // 0.26 is more than 0.32, so the cut breaks through the edge and leaves a crescent, about
         // 0.25 thick at its widest, instead of a disc with a hole.
         return Symbol(Subtract(Circle({0.5f, 0.5f}, 0.32f), Circle({0.66f, 0.4f}, 0.26f)));
       }},
      {"symbol_ring",
       [] {
         return Symbol(Ring(Circle({0.5f, 0.5f}, 0.25f), 0.08f));
       }},
      // Particle and marker sprites.
      {"circle",
       [] {
         Image image = Blank();
         // The radius leaves 0.04 of the side, about 5 pixels, transparent at each edge, so the
         // round border is not cut off.
         Painter(image).Fill(Circle({0.5f, 0.5f}, 0.46f), kWhite);
         return image;
       }},
      {"ring",
       [] {
         Image image = Blank();
         Painter(image).Fill(Ring(Circle({0.5f, 0.5f}, 0.42f), 0.04f), kWhite);
         return image;
       }},
      {"soft",
       [] {
         Image image = Blank();
         Painter paint(image);
         // Eight faint discs shrink from radius 0.48 to 0.095. The rim lies under one of them and
         // the middle under all eight, so opacity climbs inwards: with plain over-blending the
         // middle reaches 1 - 0.82^8, about 0.8.
         for (int i = 0; i < 8; ++i)
           paint.Fill(Circle({0.5f, 0.5f}, 0.48f - 0.055f * static_cast<float>(i)),
                      {1, 1, 1, 0.18f});
         return image;
       }},
      {"sparkle",
       [] {
         Image image = Blank();
         Painter paint(image);
         paint.Fill(Star({0.5f, 0.5f}, 0.48f, 0.09f, 4), kWhite);
         // The disc is wider than the star's inner radius of 0.09, so it covers the notches
         // between the arms and gives the sparkle a round core.
         paint.Fill(Circle({0.5f, 0.5f}, 0.12f), kWhite);
         return image;
       }},
      {"coin",
       [] {
         Image image = Blank();
         Painter paint(image);
         paint.FillOutlined(Circle({0.5f, 0.5f}, 0.4f), {1, 0.82f, 0.2f, 1},
                            {0.72f, 0.48f, 0.05f, 1}, 0.05f);
         paint.Fill(Ring(Circle({0.5f, 0.5f}, 0.26f), 0.03f), {1, 0.95f, 0.6f, 1});
         return image;
       }},
      // The hidden boat's marker.
      {"question",
       [] {
         Image image = Blank();
         Painter paint(image);
         paint.FillOutlined(Circle({0.5f, 0.5f}, 0.4f), {0.25f, 0.27f, 0.33f, 1}, kWhite, 0.04f);
         // With y downwards, angles turn clockwise from the right: pi is the left end, 1.5 pi the
         // top. The end at 2.4 pi goes past the full turn so that one arc can cross the right
         // side. It stops near (0.54, 0.52), within the thickness of the stem that starts at (0.5,
         // 0.53).
         const Distance hook = Union(Arc({0.5f, 0.4f}, 0.13f, 0.045f, kPi, 2.4f * kPi),
                                     Segment({0.5f, 0.53f}, {0.5f, 0.6f}, 0.045f));
         paint.Fill(Union(hook, Circle({0.5f, 0.72f}, 0.05f)), kWhite);
         return image;
       }},
      // A boat's marker: an arrow in its direction of travel (up the image).
      {"arrow",
       [] {
         Image image = Blank();
         Painter(image).FillOutlined(Polygon({{0.5f, 0.12f},
                                              {0.82f, 0.48f},
                                              {0.62f, 0.48f},
                                              {0.62f, 0.86f},
                                              {0.38f, 0.86f},
                                              {0.38f, 0.48f},
                                              {0.18f, 0.48f}}),
                                     kWhite, kInk, 0.04f);
         return image;
       }},
      {"hand",
       [] {
         Image image = Blank();
         Painter paint(image);
         // The fingertip, not the image's centre, is what points: it lies at about (0.45, 0.06),
         // the segment's upper end less its radius. Code that aims the hand depends on this spot.
         const Distance finger = Segment({0.45f, 0.14f}, {0.45f, 0.55f}, 0.08f);
         const Distance palm = Box({0.53f, 0.68f}, {0.2f, 0.18f}, 0.08f);
         const Distance thumb = Segment({0.33f, 0.62f}, {0.24f, 0.5f}, 0.07f);
         // The parts are joined before the outline is drawn, so the rim runs round the whole hand
         // and not across it where finger, palm and thumb meet.
         paint.FillOutlined(Union(Union(finger, palm), thumb), kWhite, kInk, 0.035f);
         return image;
       }},
      // A passenger's face, over its head: eyes and a smile on a disc of skin (so that,
      // shrunk to a few pixels, the eyes blend with skin and not with nothing).
      {"face",
       [] {
         Image image = Blank();
         Painter paint(image);
         paint.Fill(Circle({0.5f, 0.5f}, 0.47f), {0.97f, 0.8f, 0.66f, 1});
         // A corner radius close to the half width turns the boxes into upright ovals.
         paint.Fill(Box({0.31f, 0.44f}, {0.1f, 0.13f}, 0.08f), kInk);
         paint.Fill(Box({0.69f, 0.44f}, {0.1f, 0.13f}, 0.08f), kInk);
         paint.Fill(Arc({0.5f, 0.58f}, 0.2f, 0.06f, 0.2f * kPi, 0.8f * kPi), kInk);
         return image;
       }},
      // The queue head's marker, tinted with the head passenger's colour: a chevron
      // pointing down at it, white under the tint with a dark rim.
      {"chevron",
       [] {
         Image image = Blank();
         Painter(image).FillOutlined(
             Polygon({{0.12f, 0.2f}, {0.5f, 0.42f}, {0.88f, 0.2f}, {0.5f, 0.86f}}), kWhite, kInk,
             0.05f);
         return image;
       }},
      // The plate behind a figure in the world: light, with a dark rim.
      {"plate",
       [] {
         Image image = Blank();
         Painter(image).FillOutlined(Box({0.5f, 0.5f}, {0.44f, 0.42f}, 0.16f),
                                     {1, 0.98f, 0.92f, 0.95f}, kInk, 0.04f);
         return image;
       }},
      // Booster icons, white with a dark rim on the buttons' colours. Sort: bars in
      // order of height.
      {"icon_sort",
       [] {
         Image image = Blank();
         // The bars stand on one line: 0.7 + 0.12, 0.6 + 0.22 and 0.5 + 0.32 all give 0.82. A bar
         // made taller must have its centre raised by as much as its half height grows.
         Painter(image).FillOutlined(Union(Union(Box({0.27f, 0.7f}, {0.09f, 0.12f}, 0.03f),
                                                 Box({0.5f, 0.6f}, {0.09f, 0.22f}, 0.03f)),
                                           Box({0.73f, 0.5f}, {0.09f, 0.32f}, 0.03f)),
                                     kWhite, kInk, 0.05f);
         return image;
       }},
      // The pause button's two bars.
      {"icon_pause",
       [] {
         Image image = Blank();
         Painter(image).Fill(Union(Box({0.36f, 0.5f}, {0.09f, 0.3f}, 0.04f),
                                   Box({0.64f, 0.5f}, {0.09f, 0.3f}, 0.04f)),
                             kWhite);
         return image;
       }},
      // Shuffle: two arrows that cross.
      {"icon_shuffle",
       [] {
         Image image = Blank();
         const Distance one = Union(Segment({0.18f, 0.72f}, {0.66f, 0.3f}, 0.06f),
                                    Polygon({{0.58f, 0.2f}, {0.84f, 0.18f}, {0.78f, 0.44f}}));
         // The first arrow mirrored about y 0.5, each y becoming 1 - y: 0.72 turns into 0.28 and
         // 0.2 into 0.8. Change both together.
         const Distance other = Union(Segment({0.18f, 0.28f}, {0.66f, 0.7f}, 0.06f),
                                      Polygon({{0.58f, 0.8f}, {0.84f, 0.82f}, {0.78f, 0.56f}}));
         // One outline round the union keeps the rim from cutting through either arrow where they
         // cross.
         Painter(image).FillOutlined(Union(one, other), kWhite, kInk, 0.05f);
         return image;
       }},
      // Dock floor markers: ordinary, behind an advertisement, VIP.
      {"dock",
       [] {
         Image image = Blank();
         Painter paint(image);
         // Only the frame is drawn, so the floor shows through the rest of the square, unlike in
         // the two filled docks below.
         paint.Fill(Ring(Box({0.5f, 0.5f}, {0.4f, 0.4f}, 0.08f), 0.03f), kWhite);
         paint.Fill(Polygon({{0.5f, 0.3f}, {0.7f, 0.55f}, {0.3f, 0.55f}}), {1, 1, 1, 0.8f});
         return image;
       }},
      {"dock_ads",
       [] {
         Image image = Blank();
         Painter paint(image);
         paint.FillOutlined(Box({0.5f, 0.5f}, {0.4f, 0.4f}, 0.1f), {0.2f, 0.6f, 0.25f, 1}, kWhite,
                            0.03f);
         paint.Fill(Polygon({{0.4f, 0.32f}, {0.7f, 0.5f}, {0.4f, 0.68f}}), kWhite);
         return image;
       }},
      {"dock_vip",
       [] {
         Image image = Blank();
         Painter paint(image);
         paint.FillOutlined(Box({0.5f, 0.5f}, {0.4f, 0.4f}, 0.1f), {0.55f, 0.25f, 0.7f, 1}, kWhite,
                            0.03f);
         paint.Fill(Polygon({{0.25f, 0.65f},
                             {0.25f, 0.35f},
                             {0.38f, 0.5f},
                             {0.5f, 0.3f},
                             {0.62f, 0.5f},
                             {0.75f, 0.35f},
                             {0.75f, 0.65f}}),
                    {1, 0.85f, 0.25f, 1});
         return image;
       }},
      // The same badges on their own, for docks whose floor shows them.
      {"ad",
       [] {
         Image image = Blank();
         Painter paint(image);
         paint.FillOutlined(Box({0.5f, 0.5f}, {0.36f, 0.26f}, 0.08f), {0.2f, 0.65f, 0.3f, 1},
                            kWhite, 0.03f);
         paint.Fill(Polygon({{0.42f, 0.36f}, {0.64f, 0.5f}, {0.42f, 0.64f}}), kWhite);
         return image;
       }},
      {"crown",
       [] {
         Image image = Blank();
         Painter(image).FillOutlined(Polygon({{0.18f, 0.72f},
                                              {0.18f, 0.3f},
                                              {0.36f, 0.5f},
                                              {0.5f, 0.24f},
                                              {0.64f, 0.5f},
                                              {0.82f, 0.3f},
                                              {0.82f, 0.72f}}),
                                     {1, 0.82f, 0.22f, 1}, {0.55f, 0.35f, 0.05f, 1}, 0.03f);
         return image;
       }},
      {"lock",
       [] {
         Image image = Blank();
         Painter paint(image);
         // The half circle ends at x 0.35 and 0.65, level with its centre at y 0.42, which is
         // where the two straight legs start. The legs run down to 0.5, below the body's top at
         // 0.48, and the body, painted last, hides their ends.
         paint.Fill(Arc({0.5f, 0.42f}, 0.15f, 0.04f, kPi, 2 * kPi), kWhite);
         paint.Fill(Segment({0.35f, 0.42f}, {0.35f, 0.5f}, 0.04f), kWhite);
         paint.Fill(Segment({0.65f, 0.42f}, {0.65f, 0.5f}, 0.04f), kWhite);
         paint.FillOutlined(Box({0.5f, 0.64f}, {0.22f, 0.16f}, 0.04f), {1, 0.8f, 0.3f, 1}, kWhite,
                            0.0f);
         return image;
       }},
      // Emoji bubbles: waiting moods and on-board moods.
      {"emoji_happy",
       [] {
         return Emoji([](Painter& p) {
           Eyes(p);
           // Angles from 0.15 pi to 0.85 pi lie below the centre, since y grows downwards, so the
           // arc is a smile with its lowest point at y 0.6.
           p.Fill(Arc({0.5f, 0.47f}, 0.13f, 0.025f, 0.15f * kPi, 0.85f * kPi), kInk);
         });
       }},
      {"emoji_love",
       [] {
         return Emoji([](Painter& p) {
           for (float x : {0.4f, 0.6f}) {
             // The triangle is exactly as wide as the two lobes together, 0.025 + 0.03 = 0.055 to
             // each side of x, so the heart's flanks have no step.
             const Distance heart = Union(
                 Union(Circle({x - 0.025f, 0.37f}, 0.03f), Circle({x + 0.025f, 0.37f}, 0.03f)),
                 Polygon({{x - 0.055f, 0.38f}, {x + 0.055f, 0.38f}, {x, 0.44f}}));
             p.Fill(heart, {0.9f, 0.15f, 0.3f, 1});
           }
           p.Fill(Arc({0.5f, 0.48f}, 0.12f, 0.025f, 0.15f * kPi, 0.85f * kPi), kInk);
         });
       }},
      {"emoji_wow",
       [] {
         return Emoji([](Painter& p) {
           Eyes(p, 0.05f);
           p.Fill(Circle({0.5f, 0.58f}, 0.06f), kInk);
         });
       }},
      {"emoji_sad",
       [] {
         return Emoji([](Painter& p) {
           Eyes(p);
           // This arc is the upper part of its circle, which makes a frown. The centre moves down
           // to 0.66 to keep the mouth in place: the arc's top is at 0.66 - 0.12 = 0.54.
           p.Fill(Arc({0.5f, 0.66f}, 0.12f, 0.025f, 1.2f * kPi, 1.8f * kPi), kInk);
         });
       }},
      {"emoji_angry",
       [] {
         return Emoji([](Painter& p) {
           // The brows fall from y 0.3 at their outer ends to 0.35 at the inner ones; sloping the
           // other way they would look worried.
           p.Fill(Segment({0.33f, 0.3f}, {0.45f, 0.35f}, 0.02f), kInk);
           p.Fill(Segment({0.67f, 0.3f}, {0.55f, 0.35f}, 0.02f), kInk);
           Eyes(p, 0.035f);
           p.Fill(Segment({0.4f, 0.6f}, {0.6f, 0.6f}, 0.025f), kInk);
         });
       }},
      {"emoji_cool",
       [] {
         return Emoji([](Painter& p) {
           p.Fill(Box({0.4f, 0.38f}, {0.08f, 0.05f}, 0.02f), kInk);
           p.Fill(Box({0.6f, 0.38f}, {0.08f, 0.05f}, 0.02f), kInk);
           // This line joins the two lenses across the gap between x 0.48 and 0.52, and sticks out
           // a little on both sides as the glasses' arms.
           p.Fill(Segment({0.3f, 0.37f}, {0.7f, 0.37f}, 0.015f), kInk);
           p.Fill(Arc({0.5f, 0.5f}, 0.1f, 0.022f, 0.2f * kPi, 0.8f * kPi), kInk);
         });
       }},
      {"emoji_wait",
       [] {
         return Emoji([](Painter& p) {
           Eyes(p);
           p.Fill(Segment({0.42f, 0.58f}, {0.58f, 0.58f}, 0.022f), kInk);
           p.Fill(Ring(Circle({0.7f, 0.6f}, 0.07f), 0.012f), kInk);  // a little clock
           // The hands start at the clock's centre and are 0.045 and 0.035 long, short enough to
           // stay clear of the ring at radius 0.07. They show three o'clock.
           p.Fill(Segment({0.7f, 0.6f}, {0.7f, 0.555f}, 0.01f), kInk);
           p.Fill(Segment({0.7f, 0.6f}, {0.735f, 0.6f}, 0.01f), kInk);
         });
       }},
      {"emoji_sleep",
       [] {
         return Emoji([](Painter& p) {
           p.Fill(Arc({0.4f, 0.36f}, 0.045f, 0.012f, 0.1f * kPi, 0.9f * kPi), kInk);
           p.Fill(Arc({0.6f, 0.36f}, 0.045f, 0.012f, 0.1f * kPi, 0.9f * kPi), kInk);
           p.Fill(Circle({0.5f, 0.58f}, 0.035f), kInk);
           // Two small z's rising from the sleeper.
           for (auto [x, y, r] :
                {std::tuple{0.7f, 0.24f, 0.05f}, std::tuple{0.8f, 0.13f, 0.035f}}) {
             // Each z is a top bar, a diagonal and a bottom bar in a square of half side r. The
             // second is smaller and its centre is 0.44 from the bubble's, beyond the bubble's
             // radius of 0.4, so it seems to drift away.
             const Vec4 blue{0.3f, 0.4f, 0.8f, 1};
             p.Fill(Segment({x - r, y - r}, {x + r, y - r}, 0.012f), blue);
             p.Fill(Segment({x + r, y - r}, {x - r, y + r}, 0.012f), blue);
             p.Fill(Segment({x - r, y + r}, {x + r, y + r}, 0.012f), blue);
           }
         });
       }},
      // Tiling textures (their edges meet).
      {"belt",
       [] {
         return Texture(
             [](Painter& p) {
               // The chevrons point right and repeat every 0.5. The gap across the tile's edge,
               // from 0.95 to 1.15, equals the one inside, from 0.45 to 0.65, so the row goes on
               // evenly when the texture repeats or scrolls along x.
               for (float x : {-0.25f, 0.25f, 0.75f, 1.25f})
                 p.Fill(Polygon({{x, 0.1f},
                                 {x + 0.2f, 0.5f},
                                 {x, 0.9f},
                                 {x - 0.1f, 0.9f},
                                 {x + 0.1f, 0.5f},
                                 {x - 0.1f, 0.1f}}),
                        {0.55f, 0.58f, 0.62f, 1});
               // Both bands run past the image's edges, so the outermost rows and columns are
               // covered in full. The chevrons, between y 0.1 and 0.9, stay clear of them.
               p.Fill(Box({0.5f, 0.02f}, {0.6f, 0.03f}), {0.12f, 0.13f, 0.15f, 1});
               p.Fill(Box({0.5f, 0.98f}, {0.6f, 0.03f}), {0.12f, 0.13f, 0.15f, 1});
             },
             {0.26f, 0.28f, 0.31f, 1});
       }},
      {"planks",
       [] {
         return Texture(
             [](Painter& p) {
               // The lines at y 0 and 1 are two halves of one seam: each shows only the half of
               // its thickness inside the image, and neighbouring tiles complete it.
               for (float y : {0.f, 0.25f, 0.5f, 0.75f, 1.f})
                 p.Fill(Box({0.5f, y}, {0.6f, 0.008f}), {0.45f, 0.3f, 0.18f, 1});
               // One joint for each row of planks, centred in its row. The half height of 0.12
               // stops just short of the seams, 0.125 away, and the differing x keeps the joints
               // from lining up.
               p.Fill(Box({0.3f, 0.125f}, {0.006f, 0.12f}), {0.5f, 0.34f, 0.2f, 1});
               p.Fill(Box({0.7f, 0.375f}, {0.006f, 0.12f}), {0.5f, 0.34f, 0.2f, 1});
               p.Fill(Box({0.45f, 0.625f}, {0.006f, 0.12f}), {0.5f, 0.34f, 0.2f, 1});
               p.Fill(Box({0.85f, 0.875f}, {0.006f, 0.12f}), {0.5f, 0.34f, 0.2f, 1});
             },
             {0.78f, 0.6f, 0.4f, 1});
       }},
      {"water",
       [] {
         return Texture(
             [](Painter& p) {
               // The waves at x 0 and 1 are halves of one wave that joins across the tile's edge.
               // Only the middle row, y 0.48, passes the test and moves by 0.25, which staggers
               // the rows. The rows are 0.33 apart and 0.34 across the edge, so the repeat hardly
               // shows.
               for (float y : {0.15f, 0.48f, 0.81f})
                 for (float x : {0.f, 0.5f, 1.f})
                   p.Fill(Arc({x + (y > 0.4f && y < 0.6f ? 0.25f : 0.f), y}, 0.09f, 0.008f,
                              1.15f * kPi, 1.85f * kPi),
                          {1, 1, 1, 0.35f});
             },
             {0.86f, 0.93f, 1.f, 1});
       }},
      {"checker",
       [] {
         return Texture(
             [](Painter& p) {
               // Two grey quarters on white, touching at the centre. Opposite edges differ in
               // colour, so the squares keep alternating across tiles.
               p.Fill(Box({0.25f, 0.25f}, {0.25f, 0.25f}), {0.7f, 0.7f, 0.7f, 1});
               p.Fill(Box({0.75f, 0.75f}, {0.25f, 0.25f}), {0.7f, 0.7f, 0.7f, 1});
             },
             kWhite);
       }},
  };
  return makers;
}

}  // namespace

// The name must match a key exactly. The image is drawn anew at each call and belongs to the
// caller, so a caller that needs it often should keep it. An unknown name is an ordinary answer,
// not an error.
std::optional<Image> GenerateImage(std::string_view name) {
  for (const auto& [key, make] : Catalogue())
    if (key == name) return make();
  return std::nullopt;
}

// Collected once from Catalogue, in its order, so a new entry there appears here without further
// work. The views and the returned reference stay valid until the program ends.
const std::vector<std::string_view>& GeneratedImageNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const auto& entry : Catalogue()) out.push_back(entry.first);
    return out;
  }();
  return names;
}

}  // namespace platform
