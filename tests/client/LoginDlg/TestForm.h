#pragma once

// A stand-in for the form "LoginDUI" with the controls of the code, countdown, registration
// and reset helpers, placed as on the dialog (656 x 416).
namespace logintest {
extern const char* const kTestLoginForm;
}
