#pragma once

namespace morvex {

// The whole program: the application, the real services, the start-up, the event loop.
// main() calls it; the start-up benchmark calls it too, so both measure the same program.
int morvexMain(int argc, char** argv);

} // namespace morvex
