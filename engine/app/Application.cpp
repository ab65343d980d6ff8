/*
 * Keeps a process-wide pointer to the application object constructed last, which other code
 * reaches through current(), and answers language questions from the platform layer.
 */
#include "engine/app/Application.h"

#include "engine/base/Log.h"

namespace engine {
namespace {
Application* g_current = nullptr;
}

Application::Application() {
  if (g_current) log::warn("Application: a second application object replaces the first");
  g_current = this;
}

Application::~Application() {
  // An object that has already been replaced must not clear the pointer to its successor.
  if (g_current == this) g_current = nullptr;
}

Application* Application::current() { return g_current; }

Language Application::currentLanguage() const { return systemLanguage(); }

std::string Application::currentLanguageCode() const { return languageCode(currentLanguage()); }

}  // namespace engine
