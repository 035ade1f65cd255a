#pragma once
// The Batch tab: the table input (side panel) and the rows, checks and exports (central panel).
#include <cstddef>

namespace quillfen {
class App;
namespace app {

void batch_tab_input(App& app, double now);
// ready: rows with a payload; fix: rows with an error.
void batch_tab_output(App& app, std::size_t ready, std::size_t fix, double now);

}  // namespace app
}  // namespace quillfen
