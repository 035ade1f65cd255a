// Stub: will hold the Batch tab: pasting or opening a table, the row list with its problems,
// the layout choice and starting the worker (app/batch/) for a ZIP or PDF export.
#include "app/batch_tab.hpp"

#include "app.hpp"

namespace quillfen {

void App::set_batch_text(std::span<const std::uint8_t> bytes) {
  batch_text.assign(bytes.begin(), bytes.end());
  tab = Tab::Batch;
}

void App::open_csv(double /*now*/) {}
void App::start_batch(bool /*pdf*/, double /*now*/) {}

namespace app {

void batch_tab_input(App& /*app*/, double /*now*/) {}
void batch_tab_output(App& /*app*/, std::size_t /*ready*/, std::size_t /*fix*/,
                      double /*now*/) {}

}  // namespace app
}  // namespace quillfen
