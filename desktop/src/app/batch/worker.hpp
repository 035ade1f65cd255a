#pragma once
// The batch worker: runs on its own detached thread and reports through its BatchJob.
namespace quillfen::app::batch {}
