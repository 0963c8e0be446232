// The fit check: on every shipped level, at phone, tablet and landscape sizes, with the
// banner strip up, the whole board (its walls, docks and walkway, and every mesh of the
// level's boats, basements and rails) shows between the bottom of the title and the top
// of the booster bar, and inside the view's sides; a rail's belt and the boats it
// carries may run on past the side walls, out of the view's sides. A tap on the bar is
// the interface's, not the board's.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Level/BoardFit.h"
#include "Level/LevelController.h"
#include "PrefabFromJsonLoader.h"
#include "UI/BannerClearance.h"
#include "engine/game_object.h"
#include "engine/physics/camera.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderers.h"
#include "engine/transform.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_system.h"
#include "play_fixture.h"

namespace play {
namespace {

namespace fs = std::filesystem;
using engine::Vec2;
using engine::Vec3;

const Vec2 kFitViews[] = {{360, 640}, {540, 960}, {1080, 2400}, {1536, 2048},
                          {640, 360}, {960, 540}, {2400, 1080}, {2048, 1536}};

// What of the box from `low` to `high` placed by `model` shows outside `band` or the
// view's sides; empty when it all shows inside.
std::string Outside(const engine::Camera& camera, Vec2 view, FreeBand band, const Vec3& low,
                    const Vec3& high, const engine::Mat4& model = engine::Mat4(1),
                    bool sides = true) {
  const engine::Transform& eye = camera.GetTransform();
  for (int c = 0; c < 8; ++c) {
    const Vec3 corner((c & 1) ? high.x : low.x, (c & 2) ? high.y : low.y, (c & 4) ? high.z : low.z);
    Vec2 pixel;
    if (!ShownAt(eye.Position(), eye.Rotation(), camera.FieldOfView(), view,
                 Vec3(model * engine::Vec4(corner, 1)), pixel))
      return "behind the eye";
    if ((sides && (pixel.x < -0.5f || pixel.x > view.x + 0.5f)) || pixel.y < band.top - 0.5f ||
        pixel.y > band.bottom + 0.5f) {
      std::ostringstream out;
      out << "a corner at " << pixel.x << ", " << pixel.y << " (free: " << band.top << " to "
          << band.bottom << ")";
      return out.str();
    }
  }
  return "";
}

class BoardFitCheck : public PlayFixture {};

TEST_F(BoardFitCheck, EveryLevelShowsWholeBetweenTheTitleAndTheBarsAtEverySize) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(DOCKSIDE_CONTENT_DIR) / "levels"))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 10u);
  const ContentNode fit = assets->Scene()["camera"]["fit"];
  const Vec3 low = fit["board_low"].Vec3(), high = fit["board_high"].Vec3();
  int banners = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    LevelText level{"levels/" + file.filename().string(), text.str()};
    content->levelOverride = &level;
    Game game(*assets, *content);
    game.Open(5);  // past the banner's gate: the strip is up
    for (int i = 0; i < 5; ++i) game.Frame();
    engine::Camera& camera = *game.main.level.camera;
    BoardFit& board = *game.main.fit;
    banners += game.main.screens.clearance->Clearance() > 0;
    for (const Vec2 view : kFitViews) {
      SCOPED_TRACE(testing::Message() << view.x << " x " << view.y);
      camera.SetViewportSize(view);
      game.Frame();
      const FreeBand band = board.BandFor(view);
      ASSERT_GT(band.bottom - band.top, view.y * 0.3f);
      EXPECT_EQ(Outside(camera, view, band, low, high), "") << "the board's box";
      for (const engine::MeshRenderer* mesh : engine::Render(game.World()).Meshes()) {
        const engine::Transform& t = mesh->GetTransform();
        if (!t.IsChildOf(game.main.level.loader->GetTransform())) continue;
        const engine::Mat4 model = t.LocalToWorld() *
                                   glm::translate(engine::Mat4(1), mesh->offset) *
                                   glm::scale(engine::Mat4(1), mesh->size);
        // Wholly between the side walls (the board's box), it must show inside the sides.
        bool onBoard = true;
        for (int c = 0; c < 8; ++c) {
          const float x = (model * engine::Vec4((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f,
                                                (c & 4) ? 0.5f : -0.5f, 1))
                              .x;
          onBoard = onBoard && x >= low.x && x <= high.x;
        }
        EXPECT_EQ(Outside(camera, view, band, Vec3(-0.5f), Vec3(0.5f), model, onBoard), "")
            << mesh->Owner().Name() << " under " << (t.Parent() ? t.Parent()->Owner().Name() : "");
      }
      // Between two of the bar's buttons a tap meets the bar, not what lies behind it.
      engine::UiPlacement bar{};
      for (const engine::UiPlacement& p : engine::Ui(game.World()).Layout(view))
        if (&p.graphic->Owner() == game.main.fit->_bottom) bar = p;
      ASSERT_NE(bar.graphic, nullptr);
      const Vec2 edge = bar.min + Vec2(4, bar.size.y * 0.5f);
      EXPECT_FALSE(engine::Ui(game.World()).RaycastAll(edge, view).empty());
    }
  }
  EXPECT_EQ(banners, static_cast<int>(files.size())) << "the banner strip was up on every level";
}

}  // namespace
}  // namespace play
