#pragma once

namespace legion {

// In the browser the data folder is a copy in memory of the page's IndexedDB store: this writes
// the copy through to it, after a file there changed. Does nothing on the desktop, where a
// written file is already stored.
void PersistBrowserStorage();

}  // namespace legion
