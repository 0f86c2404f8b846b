#pragma once

namespace vorn::platform {

// Gives the free memory of every thread's heap back to the system (malloc_trim), one caller at a time.
void give_back_free_heap();

}  // namespace vorn::platform
