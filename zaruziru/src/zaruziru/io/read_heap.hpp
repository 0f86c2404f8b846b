#pragma once

namespace zaruziru {

// The heap of a process that reads one large drawing. A first read touches every page it allocates
// for the first time, one page fault per 4 KiB: on a fresh heap that makes the first read of a
// process up to twice as slow as a second one. A program that opens a drawing calls this once at
// start-up: the heaps of the calling thread and of every worker of the thread pool are then taken
// large at once and asked to be on huge pages (where the system's transparent huge pages follow
// such advice), and blocks up to 32 MiB stay in those heaps. Later calls do nothing. Advice only:
// where the system or the C library does not follow it, reads work as before.
void prepare_heap_for_reading();

// The same for the calling thread's heap, once per thread, when the process was prepared; the file
// mapping calls it on the thread that opens a drawing.
void prepare_thread_heap_for_reading();

// Once the drawing read on the prepared heaps is ready for the screen (read, converted and handed
// over), when the process was prepared: the heaps are no longer asked to be on huge pages, and they
// grow in the C library's usual steps again, room freed at a heap's top beyond 16 MiB goes back to
// the system at once and a block from 16 MiB on that the heaps cannot serve gets a mapping of its
// own. The huge pages taken stay, but the system's background collapsing, which makes a whole huge
// page of a 2 MiB range as soon as one of its pages is in use, no longer fills again what the trims
// gave back (an idle viewer of a large drawing grew by 3-6 MB every ten seconds). Ended right after
// the read, the small steps made the conversion of a 600,000-entity drawing some 0.3 s slower. A
// thread's heap prepared later is not asked either. Later calls do nothing.
void end_heap_preparation();

}  // namespace zaruziru
