// Piece pictures: the name of every kind's picture, colours drawn for colourless candies,
// scaling to the cell, placeholders for missing files, and the outline's corner table.
#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "engine/sprites/FrameCache.h"
#include "engine/sprites/Sprite.h"
#include "engine/scenefile/Timeline.h"
#include "match/PieceFixture.h"
#include "match/board/BorderCell.h"

using namespace piecetest;

namespace {

// Checks how a piece's kind becomes the picture on screen, and how the board outline picks its
// pieces. The kind goes through a pure naming function, and its result decides whether a placed
// piece gets a scene with a timeline, a still sprite, a placeholder or no image. The fixture tests
// place pieces on a real board and read back parent, scale, timeline and colour. The last three
// tests need no board: two read the corner table and the neighbour flags directly, and the third
// lays the real outline sprites side by side and samples the plane for gaps and overlaps.
TEST(CandyFrameName, EveryKindNamesItsPicture) {
  // The braces hold type, colour, variant and, for one puzzle row, a fourth number that ends up
  // after the underscore: variant 3 with 2 gives puzzle3x2_2. Colours print as numbers: Green 0,
  // Blue 1, Red 2, Yellow 3, Purple 4, Orange 5. Ground does not print its variant, since 2, 3, 5
  // and 6 map to pictures 1 to 4. An empty name means nothing is drawn, and 53, one past the last
  // type, must give that too instead of failing.
  struct Case {
    CandyKind kind;
    const char* name;
  } cases[] = {
      {{CandyType::Color, CandyColor::Green}, "effect/normal_0.csb"},
      {{CandyType::Vertical, CandyColor::Orange}, "effect/vert_5.csb"},
      {{CandyType::Bomb, CandyColor::Red}, "effect/bomb_new.csb"},
      {{CandyType::Jar, CandyColor::None}, "images/plist/img_candy/pot-normal.png"},
      {{CandyType::Jar, CandyColor::Blue}, "images/plist/img_candy/pot-1.png"},
      {{CandyType::ColorBox, CandyColor::Yellow}, "images/plist/img_candy/box_1-color_3.png"},
      {{CandyType::Timebomb, CandyColor::Purple}, "effect/timeBomb_4.csb"},
      {{CandyType::Drop, CandyColor::None, 2}, "effect/drop2.csb"},
      {{CandyType::WoodenBox, CandyColor::None, 3}, "images/plist/img_candy/box_3.png"},
      {{CandyType::Letter, CandyColor::None, 1}, "images/plist/img_candy/letter1.png"},
      {{CandyType::Gramophone, CandyColor::None}, "effect/harp.csb"},
      {{CandyType::Goldbar, CandyColor::None}, "images/plist/img_candy/glod_bar.png"},
      {{CandyType::Book, CandyColor::Red}, "images/plist/img_candy/book_2.png"},
      {{CandyType::Pencil, CandyColor::Green}, "temp/pencil/pencil_0.png"},
      {{CandyType::Vault, CandyColor::None, 0}, "effect/vault.csb"},
      {{CandyType::Vault, CandyColor::None, 1}, ""},
      {{CandyType::Bigcup, CandyColor::None, 0}, "effect/block_escape-big.csb"},
      {{CandyType::Umbrella, CandyColor::None, 3}, ""},
      {{CandyType::Puzzle, CandyColor::None, 3, 2}, "effect/puzzle3x2_2.csb"},
      {{CandyType::Puzzle, CandyColor::None, 0}, ""},
      {{CandyType::Fishbox, CandyColor::None, 0}, "effect/fishbox_big.csb"},
      {{CandyType::Fishbox, CandyColor::None, 2}, "effect/fishbox_mid.csb"},
      {{CandyType::Fishbox, CandyColor::None, 1}, ""},
      {{CandyType::Ground, CandyColor::None, 2}, "effect/ground1.csb"},
      {{CandyType::Ground, CandyColor::None, 3}, "effect/ground2.csb"},
      {{CandyType::Ground, CandyColor::None, 5}, "effect/ground3.csb"},
      {{CandyType::Ground, CandyColor::None, 6}, "effect/ground4.csb"},
      {{CandyType::Tile, CandyColor::None}, "images/plist/img_candy/mbox_3.png"},
      {{CandyType::IceCookie, CandyColor::None, 2}, "images/plist/img_candy/ice_cookie_2.png"},
      {{CandyType::Tied, CandyColor::None, 3}, "images/plist/img_candy/prison_3.png"},
      {{CandyType::Chained, CandyColor::None}, "effect/chain.csb"},
      {{CandyType::None, CandyColor::Red}, ""},
      {{static_cast<CandyType>(53), CandyColor::Red}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(getCandySpriteFrameName(c.kind), c.name) << int(c.kind.type) << " variant " << c.kind.variant;
}

// Adds nothing to the base fixture, which supplies the board, layer, spawner and harness; it
// exists so that these tests report under their own suite name.
class PieceImageTest : public PieceTest {};

// The scale is the 75 point cell divided by the size the picture was drawn at, per axis. A plane
// drawn 122 wide shrinks to about 0.61, while the puzzle of 152 by 168 gets about 0.49 across and
// 0.45 down, so one shared factor would fail here. Scale 1 stands for pictures used at their own
// size.
TEST_F(PieceImageTest, PicturesAreScaledToTheCellFromTheirDrawnSize) {
  struct Case {
    CandyKind kind;
    float scaleX, scaleY;
  } cases[] = {
      {{CandyType::Color, CandyColor::Blue}, 1, 1},
      {{CandyType::Plane, CandyColor::Blue}, 75 / 122.0f, 75 / 122.0f},
      {{CandyType::Padlock, CandyColor::Blue}, 75 / 90.0f, 75 / 90.0f},
      {{CandyType::Fan, CandyColor::None, 1}, 75 / 152.0f, 75 / 152.0f},
      {{CandyType::Puzzle, CandyColor::None, 1}, 75 / 152.0f, 75 / 168.0f},
      {{CandyType::Stone, CandyColor::None}, 1, 1},
  };
  for (const Case& c : cases) {
    CandySprite* piece = board->place(c.kind, 0, 0);
    // Stops the test here on null, because the lines below dereference the image.
    ASSERT_NE(piece->getImage(), nullptr) << int(c.kind.type);
    EXPECT_EQ(piece->getImage()->parent(), piece);
    EXPECT_EQ(piece->getImage()->position(), engine::Vec2(0, 0));
    EXPECT_FLOAT_EQ(piece->getImage()->scaleX(), c.scaleX) << int(c.kind.type);
    EXPECT_FLOAT_EQ(piece->getImage()->scaleY(), c.scaleY) << int(c.kind.type);
    // The next row of the table uses square (0, 0) again, so the slot is emptied and the piece
    // detached before it goes back to the spawner. Otherwise the grid would keep pointing at a
    // piece it no longer holds.
    board->main[0][0] = nullptr;
    piece->removeFromParent();
    spawn->returnCandySprite(piece);
  }
}

TEST_F(PieceImageTest, ASceneFilePiecePlaysSpawnThenItsIdleLoop) {
  CandySprite* piece = board->place({CandyType::Color, CandyColor::Red}, 1, 1);
  engine::Timeline* tl = piece->getTimeline();
  ASSERT_NE(tl, nullptr);
  // The frame ranges come from the picture's own timeline, so the test keeps working when the
  // animation lengths change.
  const engine::AnimationInfo spawnAnim = tl->animation("spawn");
  const engine::AnimationInfo normal = tl->animation("normal");
  // Two frames in, playback must still be inside the spawn range.
  h->step(2);
  EXPECT_LE(tl->currentFrame(), spawnAnim.end);
  // Timeline frames run at 60 a second, so the range length over 60 is the spawn time in seconds.
  // A 30 frame spawn would advance 0.6 s, with the extra 0.1 s carrying playback past the switch
  // into the idle loop.
  h->advance((spawnAnim.end - spawnAnim.start) / 60.0 + 0.1);
  EXPECT_GE(tl->currentFrame(), normal.start);
  EXPECT_TRUE(tl->isPlaying());
}

// Colour may be left open in the kind passed in, and placing the piece settles it. The tests read
// getKind() afterwards because the requested kind is no longer the one in force.
TEST_F(PieceImageTest, AColourlessCandyTakesAColourFromItsLevel) {
  CandySprite* candy = board->place({CandyType::Color, CandyColor::None}, 1, 1);
  EXPECT_NE(candy->getKind().color, CandyColor::None);
  // The name has to be built from the settled kind. If it were picked before the colour, picture
  // and colour would disagree.
  EXPECT_EQ(candy->_frameName, getCandySpriteFrameName(candy->getKind()));
  CandySprite* jar = board->place({CandyType::Jar, CandyColor::None}, 1, 2);
  EXPECT_EQ(jar->getKind().color, CandyColor::None) << "a jar may have no colour";
  // A seed the level data gives as grown starts young, so it needs a colour too.
  CandySprite* seed = board->place({CandyType::Seed, CandyColor::None, 2}, 1, 3);
  // The requested variant 2 is reset to 0.
  EXPECT_EQ(seed->getKind().variant, 0);
  EXPECT_NE(seed->getKind().color, CandyColor::None);
}

TEST_F(PieceImageTest, MissingPicturesLeaveAPlaceholderAndEmptyNamesNone) {
  CandySprite* hidden = board->place({CandyType::Vault, CandyColor::None, 1}, 2, 2);
  EXPECT_EQ(hidden->getImage(), nullptr) << "a slave part draws nothing";
  // With no search paths the crown's file cannot be found. This changes the shared Files instance,
  // so the piece that needs no file is placed first and nothing is loaded afterwards.
  engine::Files::instance().setSearchPaths({});
  CandySprite* missing = board->place({CandyType::Crown, CandyColor::None}, 2, 3);
  ASSERT_NE(missing->getImage(), nullptr);
  EXPECT_NE(dynamic_cast<engine::Sprite*>(missing->getImage()), nullptr);
  // The placeholder is a plain sprite without animation, so callers must check the timeline before
  // using it.
  EXPECT_EQ(missing->getTimeline(), nullptr);
}

// Code waiting for an animation to end would hang if a missing one dropped its callback. The
// callback still arrives exactly once, but on a later frame, so a caller can finish its own work
// before it runs.
TEST_F(PieceImageTest, AnAnimationThePictureLacksStillCallsBack) {
  CandySprite* piece = board->place({CandyType::Stone, CandyColor::None}, 3, 3);
  int calls = 0;
  piece->playAnim("explode", false, [&] { ++calls; });
  EXPECT_EQ(calls, 0) << "never synchronously";
  h->step(2);
  EXPECT_EQ(calls, 1);
}

// The flags say whether the diagonal, horizontal and vertical neighbours of a corner are missing;
// dy is positive upwards. Picture digits follow a numeric keypad: 7 is top left, 6 the right edge,
// 5 the plain centre. At the bottom left, with the left side open but the cell below present, the
// left edge simply continues, giving 4. If just the diagonal is missing, the inner curve is used.
// When the diagonal is present but both sides are open, the top corners get a cross piece and the
// bottom ones nothing.
TEST(BorderCellTable, CornersFollowTheirThreeNeighbours) {
  struct Case {
    int dx, dy;
    bool d, h, v;
    const char* picture;
  } cases[] = {
      {-1, 1, true, true, true, "images/plist/tex_map/borders_7.png"},
      {1, -1, true, true, true, "images/plist/tex_map/borders_3.png"},
      {-1, -1, true, true, false, "images/plist/tex_map/borders_4.png"},
      {1, 1, true, true, false, "images/plist/tex_map/borders_6.png"},
      {1, 1, true, false, true, "images/plist/tex_map/borders_8.png"},
      {-1, -1, true, false, true, "images/plist/tex_map/borders_2.png"},
      {1, 1, true, false, false, "images/plist/tex_map/interior_borders_9.png"},
      {-1, -1, false, false, false, "images/plist/tex_map/borders_5.png"},
      {-1, 1, false, false, true, ""},
      {-1, 1, false, true, true, "images/plist/tex_map/cross_border_1.png"},
      {1, 1, false, true, true, "images/plist/tex_map/cross_border_2.png"},
      {1, -1, false, true, true, ""},
      {1, -1, false, true, false, ""},
  };
  // The function returns a C string, so the text is compared, not the pointer. A null result would
  // not match the empty string.
  for (const Case& c : cases)
    EXPECT_STREQ(BorderCell::cornerPicture(c.dx, c.dy, c.d, c.h, c.v), c.picture)
        << c.dx << "," << c.dy << " " << c.d << c.h << c.v;
}

TEST(BorderCellTable, NeighbourValuesAreReadClockwiseFromTheTopLeft) {
  // Declared before the cell so that the cell is released first, while the engine is still up.
  engine::Harness h;
  engine::RefPtr<BorderCell> cell(BorderCell::create());
  // The first eight flags run top left, top, top right, right, bottom right, bottom, bottom left,
  // left. True at positions 1, 4 and 7 therefore reads back as 1 at (-1, 1), (1, 0) and (-1, -1).
  // The centre and offsets outside the ring, such as (2, 0), read as 0.
  cell->setBorder(true, false, false, true, false, false, true, false, true, true, true);
  struct Case {
    int dx, dy, value;
  } cases[] = {{-1, 1, 1}, {0, 1, 0}, {1, 1, 0}, {1, 0, 1}, {1, -1, 0},
               {0, -1, 0}, {-1, -1, 1}, {-1, 0, 0}, {0, 0, 0}, {2, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(cell->getNeiborValue(c.dx, c.dy), c.value) << c.dx << "," << c.dy;
  EXPECT_GT(cell->childCount(), 5u) << "centre, four edges and the corners";
}

// With the committed outline pieces, the outline of any board shape covers every existing
// cell exactly once (no gap, no overlap) and reaches into a missing cell only with the inner
// curve round it.
TEST(BorderCellTable, TheCommittedPiecesTileEveryShapeOnce) {
  engine::HarnessOptions o;
  // Must be set before the harness is built from these options, so that the sheet below loads from
  // the committed resources.
  o.contentRoot = std::string(PW_RESOURCES_DIR) + "/";
  engine::Harness h(o);
  ASSERT_TRUE(engine::FrameCache::instance().addSheet("images/plist/img_tex_map.plist"));
  struct Shape {
    // Rows of one shape must be equally long, because the column count is taken from the first.
    std::vector<std::string> rows;
    int gaps;
  };
  const Shape shapes[] = {
      {{"#"}, 0},
      {{"###", "###", "###"}, 0},
      {{"###", "#.#", "###"}, 0},  // four inner curves round the hole
      // Cells touching at a corner: the upper cell's bottom corner there has no picture (only
      // top corners get the cross piece), 23 x 30 points.
      {{"#.", ".#"}, 23 * 30},
      {{"##.", "###", ".##"}, 0},  // steps
      {{"#####", "##.##", "#####", "####."}, 0},
  };
  const float w = BorderCell::kWidth, ht = BorderCell::kHeight;
  for (const Shape& s : shapes) {
    const std::vector<std::string>& shape = s.rows;
    std::string name;
    for (const auto& row : shape) name += row + "/";
    SCOPED_TRACE(name);
    const int rows = static_cast<int>(shape.size()), cols = static_cast<int>(shape[0].size());
    // Bounds are tested before indexing, so squares off the shape count as missing and its outer
    // rim is treated like a hole.
    auto exists = [&](int r, int c) { return r >= 0 && r < rows && c >= 0 && c < cols && shape[r][c] == '#'; };
    // Every part in one space where cell (r, c) is centred at (w c, -ht r).
    struct Part {
      engine::Rect rect;
      bool innerCurve;
    };
    std::vector<Part> parts;
    std::vector<engine::RefPtr<BorderCell>> cells;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        if (!exists(r, c)) continue;
        auto open = [&](int dr, int dc) { return !exists(r + dr, c + dc); };
        engine::RefPtr<BorderCell> cell(BorderCell::create());
        // Clockwise from the top left, as setBorder expects. Rows grow downwards, so row offset -1
        // is the neighbour above.
        cell->setBorder(open(-1, -1), open(-1, 0), open(-1, 1), open(0, 1), open(1, 1), open(1, 0), open(1, -1),
                        open(0, -1));
        for (const auto& child : cell->children()) {
          auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
          ASSERT_NE(sprite, nullptr);
          engine::Rect b = child->boundingBox();
          // Moves the box from the cell's own space into the shared one: a piece of cell (1, 2)
          // shifts two widths right and one height down.
          b.origin = b.origin + engine::Vec2(w * c, -ht * r);
          bool inner = false;
          // Digits 1, 3, 7 and 9 are the four corners, the pieces allowed to reach into a missing
          // cell.
          for (int k : {1, 3, 7, 9})
            inner = inner || sprite->frame() == engine::FrameCache::instance().frame(
                                                     "images/plist/tex_map/interior_borders_" + std::to_string(k) + ".png");
          parts.push_back({b, inner});
        }
        cells.push_back(cell);
      }
    int gaps = 0, overlaps = 0, strays = 0;
    // One sample sits in the middle of each unit square, so the counts are areas: the 23 by 30 gap
    // reads as 690. The half point keeps samples off edges at whole coordinates, and the range
    // runs past the shape on all sides to catch strays.
    for (float y = -ht * rows + 0.5f; y < ht; y += 1)
      for (float x = -w + 0.5f; x < w * (cols + 1); x += 1) {
        // Inverts the centring: adding half a width makes x from -w/2 up to w/2 fall in column 0.
        // Flooring matters left of and above the shape, where a plain cast would round towards
        // zero and report column or row 0.
        const int c = static_cast<int>(std::floor((x + w / 2) / w));
        const int r = static_cast<int>(std::floor((ht / 2 - y) / ht));
        int covering = 0, notInner = 0;
        for (const Part& p : parts)
          if (p.rect.containsPoint({x, y})) {
            ++covering;
            if (!p.innerCurve) ++notInner;
          }
        if (exists(r, c)) {
          gaps += covering == 0;
          overlaps += covering > 1;
        } else {
          // In a missing cell one inner curve may cover a point; any other piece, or two curves at
          // once, is a stray.
          strays += notInner > 0 || covering > 1;
        }
      }
    EXPECT_EQ(gaps, s.gaps) << "points of existing cells no piece covers";
    EXPECT_EQ(overlaps, 0) << "points of existing cells covered twice";
    EXPECT_EQ(strays, 0) << "points of missing cells drawn over";
  }
}

}  // namespace
