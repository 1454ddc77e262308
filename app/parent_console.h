#pragma once

namespace orvane {

// A windowed program has no console of its own: started from one, it writes its help, its
// version and its errors there, as the Linux panel does on its terminal. Output that already
// goes somewhere (a pipe, a file) is left as it is.
void AttachParentConsole();

}  // namespace orvane
