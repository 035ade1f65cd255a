// Between frames: the font atlas is built again when the texts shown met new characters.
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "app.hpp"
#include "main/main.hpp"

namespace quillfen::main {

void refresh_font_atlas(App& app) {
  if (!app.font_atlas_stale()) return;
  app.rebuild_font_atlas();
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  ImGui_ImplOpenGL3_CreateFontsTexture();
}

}  // namespace quillfen::main
