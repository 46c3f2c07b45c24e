#!/usr/bin/python3
# Runs a command as on a kernel without openat2: a seccomp filter makes that
# one system call fail with ENOSYS, for the command and all it starts.
import ctypes
import os
import sys

AUDIT_ARCH_X86_64 = 0xC000003E
NR_OPENAT2 = 437
ENOSYS = 38
LD_W_ABS, JEQ_K, RET_K = 0x20, 0x15, 0x06
RET_ERRNO, RET_ALLOW = 0x00050000, 0x7FFF0000
PR_SET_NO_NEW_PRIVS, PR_SET_SECCOMP, SECCOMP_MODE_FILTER = 38, 22, 2


class Instruction(ctypes.Structure):
    _fields_ = [("code", ctypes.c_ushort), ("jt", ctypes.c_ubyte), ("jf", ctypes.c_ubyte), ("k", ctypes.c_uint)]


class Program(ctypes.Structure):
    _fields_ = [("len", ctypes.c_ushort), ("filter", ctypes.POINTER(Instruction))]


program = (Instruction * 6)(
    Instruction(LD_W_ABS, 0, 0, 4),                  # the architecture
    Instruction(JEQ_K, 0, 3, AUDIT_ARCH_X86_64),     # another one: allow
    Instruction(LD_W_ABS, 0, 0, 0),                  # the system call's number
    Instruction(JEQ_K, 0, 1, NR_OPENAT2),
    Instruction(RET_K, 0, 0, RET_ERRNO | ENOSYS),
    Instruction(RET_K, 0, 0, RET_ALLOW),
)
libc = ctypes.CDLL(None, use_errno=True)
if libc.prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0:
    sys.exit("without_openat2: no_new_privs refused")
if libc.prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, ctypes.byref(Program(6, program)), 0, 0) != 0:
    sys.exit("without_openat2: seccomp refused, errno %d" % ctypes.get_errno())
os.execvp(sys.argv[1], sys.argv[1:])
