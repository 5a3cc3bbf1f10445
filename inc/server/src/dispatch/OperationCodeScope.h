#pragma once

// Hands the operation code of an asynchronous request to its completion routine, whose form
// has no place for it. An engine holds a scope with the request's nCallbackCode for the
// length of each call of the request's completion routine:
//
//   { OperationCodeScope scope(context.nCallbackCode); context.pfnComplete(...); }
//
// and the dispatcher reads it there. Scopes nest; each restores the code it found.
class OperationCodeScope {
 public:
  explicit OperationCodeScope(int code);
  ~OperationCodeScope();
  OperationCodeScope(const OperationCodeScope&) = delete;
  OperationCodeScope& operator=(const OperationCodeScope&) = delete;

  // The code of the innermost scope on the calling thread; 0 outside every scope.
  static int Current();

 private:
  int previous_;
};
