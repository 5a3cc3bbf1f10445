/* A plain C client of the flat API: loads libQuorelSdk.so with dlopen, resolves the exports
 * it uses with dlsym, signs in and prints the root folder, one "folder NAME" or "file NAME"
 * line per item (UTF-8). The log-in and listing records come from libCRecords.so, since
 * they are C++ objects; the exports take them as references, which the C calling
 * convention passes as pointers.
 *
 *   sdk_c_client PROGRAM_DIR ACCOUNT PASSWORD
 *
 * Exit 0 after a listing; 2 bad arguments, 3 a library or export missing, 4 set-up failed,
 * 5 sign-in failed, 6 listing failed. Once set up, it stops the library's threads
 * (StopAllInstance) before it ends, as a client does at its exit. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "QuorelSdk/SdkInitParam.h"

typedef _Bool (*InitExFn)(const tagSdkInitParam*);
typedef int (*ThirdLoginFn)(const void*, void*, void*, void*);
typedef void* (*NewLoginParaFn)(const wchar_t*, const wchar_t*);
typedef void* (*NewLoginRspFn)(void);
typedef int (*SyncLsAllFn)(void*, void*, int*);
typedef void* (*NewParamFn)(const wchar_t*, const wchar_t*);
typedef void* (*NewRetFn)(void);
typedef int (*CountFn)(const void*);
typedef const wchar_t* (*NameFn)(const void*, int, int*);
typedef void (*FreeFn)(void*, void*);
typedef void (*StopAllFn)(void);

static const wchar_t kRoot[] = L"00019700101000000001";

/* ASCII arguments widened; anything else is refused. */
static wchar_t* Widen(const char* text) {
  size_t i, n = strlen(text);
  wchar_t* wide = calloc(n + 1, sizeof(wchar_t));
  for (i = 0; wide != NULL && i < n; ++i) {
    if ((unsigned char)text[i] > 127) {
      free(wide);
      return NULL;
    }
    wide[i] = (wchar_t)text[i];
  }
  return wide;
}

static void PrintUtf8(const wchar_t* text) {
  for (; *text != 0; ++text) {
    unsigned long c = (unsigned long)*text;
    if (c < 0x80) {
      putchar((int)c);
    } else if (c < 0x800) {
      putchar((int)(0xC0 | (c >> 6)));
      putchar((int)(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      putchar((int)(0xE0 | (c >> 12)));
      putchar((int)(0x80 | ((c >> 6) & 0x3F)));
      putchar((int)(0x80 | (c & 0x3F)));
    } else {
      putchar((int)(0xF0 | (c >> 18)));
      putchar((int)(0x80 | ((c >> 12) & 0x3F)));
      putchar((int)(0x80 | ((c >> 6) & 0x3F)));
      putchar((int)(0x80 | (c & 0x3F)));
    }
  }
}

static void* Open(const char* folder, const char* name) {
  char path[4096];
  void* library;
  snprintf(path, sizeof path, "%s/%s", folder, name);
  library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) fprintf(stderr, "%s\n", dlerror());
  return library;
}

static void* Find(void* library, const char* name) {
  void* symbol = library == NULL ? NULL : dlsym(library, name);
  if (symbol == NULL) fprintf(stderr, "missing export %s\n", name);
  return symbol;
}

/* The encrypted password log-in, synchronous (no callback). */
static int SignIn(void* sdk, void* records, const wchar_t* account, const wchar_t* password) {
  ThirdLoginFn thirdlogin = (ThirdLoginFn)Find(sdk, "thirdlogin");
  NewLoginParaFn newPara = (NewLoginParaFn)Find(records, "CRecordsLoginPara");
  NewLoginRspFn newRsp = (NewLoginRspFn)Find(records, "CRecordsLoginRsp");
  FreeFn release = (FreeFn)Find(records, "CRecordsFreeLogin");
  void *para, *rsp;
  int status;
  if (!thirdlogin || !newPara || !newRsp || !release) return 3;
  para = newPara(account, password);
  rsp = newRsp();
  status = thirdlogin(para, rsp, NULL, NULL);
  release(para, rsp);
  if (status != 0) fprintf(stderr, "thirdlogin: %d\n", status);
  return status == 0 ? 0 : 5;
}

static int List(void* sdk, void* records, const wchar_t* account) {
  SyncLsAllFn syncLsAll = (SyncLsAllFn)Find(sdk, "SyncLsAll");
  NewParamFn newParam = (NewParamFn)Find(records, "CRecordsDiskParam");
  NewRetFn newRet = (NewRetFn)Find(records, "CRecordsDiskRet");
  CountFn count = (CountFn)Find(records, "CRecordsDiskCount");
  NameFn name = (NameFn)Find(records, "CRecordsDiskName");
  FreeFn release = (FreeFn)Find(records, "CRecordsFreeDisk");
  void *param, *ret;
  int i, status, isFolder;
  if (!syncLsAll || !newParam || !newRet || !count || !name || !release) return 3;
  param = newParam(account, kRoot);
  ret = newRet();
  status = syncLsAll(param, ret, NULL);
  if (status != 0) {
    fprintf(stderr, "SyncLsAll: %d\n", status);
    release(param, ret);
    return 6;
  }
  for (i = 0; i < count(ret); ++i) {
    const wchar_t* item = name(ret, i, &isFolder);
    fputs(isFolder ? "folder " : "file ", stdout);
    PrintUtf8(item);
    putchar('\n');
  }
  release(param, ret);
  return 0;
}

int main(int argc, char** argv) {
  void *sdk, *records;
  InitExFn initEx;
  StopAllFn stopAll;
  wchar_t *account, *password;
  tagSdkInitParam param;
  int code;
  if (argc != 4) return 2;
  account = Widen(argv[2]);
  password = Widen(argv[3]);
  if (account == NULL || password == NULL) return 2;
  sdk = Open(argv[1], "libQuorelSdk.so");
  records = Open(argv[1], "libCRecords.so");
  initEx = (InitExFn)Find(sdk, "InitEx");
  stopAll = (StopAllFn)Find(sdk, "StopAllInstance");
  if (!sdk || !records || !initEx || !stopAll) return 3;
  memset(&param, 0, sizeof param);
  param.pLogDir = L"log";
  param.nLoginType = 0;
  param.nUserType = 1;
  code = initEx(&param) ? SignIn(sdk, records, account, password) : 4;
  if (code == 0) code = List(sdk, records, account);
  stopAll();
  free(account);
  free(password);
  return code;
}
