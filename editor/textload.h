#pragma once
// Loading a text file, or the message of a HEX file, into the editor.
//
//   const AnsiString text = files::readTextFile(name);   // or hexfile::readFile; throws, the editor untouched
//   loadText(*Memo1, text);
//
#include "files/textread.h"
#include "vcl/classes.h"

class TMemo;

// Replaces the editor's text in one step, caret at the start, first line in
// view, no undo; a text equal to the editor's changes nothing at all.
void loadText(TMemo &memo, const AnsiString &text);
// The same as one edit that Undo takes back (the message read from the
// sign); as loadText, without undo, for a text the editor's undo cannot hold.
void replaceText(TMemo &memo, const AnsiString &text);
