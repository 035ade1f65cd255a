// The fake is header-only; this file gives its library a translation unit.
#include "platform/fake/fake_platform.hpp"
