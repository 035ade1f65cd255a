// Stub: will hold app::batch::run_batch, the worker thread that generates every row's code
// and writes the ZIP or PDF, reporting progress and one result message.
#include "app/batch/worker.hpp"
