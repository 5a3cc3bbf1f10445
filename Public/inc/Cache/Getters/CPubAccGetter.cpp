#include "Cache/Getters/CPubAccGetter.h"

CPubAccGetter::CPubAccGetter() {
  pubAccRequest_.order = L"0";
  pubAccRequest_.orderField = L"0";
  pubAccRequest_.startRange = L"-1";
  pubAccRequest_.endRange = L"-1";
}
