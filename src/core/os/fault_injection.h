// The failure points of libfiu, compiled in only where the tests fail the
// file writes on purpose (FIU_ENABLE, the tests' build). Everywhere else
// they are constants that the compiler folds away, and a build without the
// tests needs neither libfiu nor its header. libfiu ships the same switch as
// fiu-local.h for projects to copy.
#ifndef ZEPHON_OS_FAULT_INJECTION_H_
#define ZEPHON_OS_FAULT_INJECTION_H_

#ifdef FIU_ENABLE
#include <fiu.h>
#else
// No failure is ever injected, and no information comes with none.
#define fiu_fail(name) 0
#define fiu_failinfo() nullptr
#endif

#endif  // ZEPHON_OS_FAULT_INJECTION_H_
