// Resource and control ids of the program's dialogs. Plain defines so that
// both the resource compiler and the portable Generate command can read them.
#pragma once

// Dialog templates and icon.
#define IDD_ABOUTBOX 100
#define IDD_TARAVEL_DIALOG 102
#define IDD_LARGE_PRIME 103
#define IDR_MAINFRAME 128

// System menu item of the About box.
#define IDM_ABOUTBOX 16

// Main dialog (template 102).
#define IDC_ARROW_LEFT 1000
#define IDC_ARROW_RIGHT 1001
#define IDC_OUTPUT 1002
#define IDC_TIMER 1003
#define IDC_COUNT 1004
#define IDC_OUTPUT_GROUP 1005
#define IDC_LEFT_WINDOW 1006
#define IDC_TEXT_FILE 1007
#define IDC_MIN 1008
#define IDC_MAX 1009
#define IDC_OUTPUT_SIZE 1010
#define IDC_MORE 1011

// Large-number window (template 103).
#define IDC_LP_ENTER 2001
#define IDC_LP_RANDOM 2002
#define IDC_LP_PREVIOUS 2003
#define IDC_LP_DELTA 2004
#define IDC_LP_NEXT 2005
#define IDC_LP_NUMBER 2006
#define IDC_LP_STOPWATCH 2007
#define IDC_LP_BITS 2008
#define IDC_LP_DIGITS 2009
