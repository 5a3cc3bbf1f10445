#pragma once

#include <string>

class IApplication;

// The two log-in values the file-manager module hands to the host (query 1054), kept once
// per process. Created on the first GetModuleValues and never freed. Written on the GUI
// thread during start-up and only read afterwards; no lock.
struct ModuleValues {
  std::wstring firstValue;     // put into the cloud-folder requests
  std::wstring catalogPrefix;  // put in front of 20-character catalogue identifiers
  IApplication* host = nullptr;
};

// The holder; the first call creates it and keeps host when it is not null, later calls
// ignore the argument.
ModuleValues& GetModuleValues(IApplication* host);
void SetModuleValues(const std::wstring& firstValue, const std::wstring& catalogPrefix, ModuleValues& values);

// prefix + identifier when the identifier has exactly 20 characters, else the identifier.
std::wstring AddCatalogPrefix(const std::wstring& identifier, const std::wstring& catalogPrefix);
// AddCatalogPrefix with the signed-in user's prefix (none before the log-in values are set).
std::wstring MakeFullCatalogId(const std::wstring& identifier);
