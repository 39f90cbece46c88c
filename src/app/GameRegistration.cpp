// Registers the game's scenes with the engine. Content issues add their builders here.
namespace app {
void RegisterGame() {}
}  // namespace app
