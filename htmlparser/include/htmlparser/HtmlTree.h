#pragma once
// The HTML parser's public header: parse a text into a counted node tree,
// query it with selectors, render it back to markup or text. The headers it
// includes, those of this folder and base/Utf8.h beneath them, are the
// library's whole interface; nothing of the node storage, the tokenizer, the
// source cursor or the document's memory is part of it.
//
// How memory is owned. A parse makes one document that holds
// the source text and carves every node, child list, attribute list and
// derived text (decoded values, folded names, rendered markup) from memory
// chunks of its own. Texts that need no change are slices of the source, so
// a parse copies the source once and allocates nothing per node. Callers hold
// nodes through counted references (Ref<IHtmlElement>), and every such
// reference also holds the node's document: a node stays valid, with its
// subtree, for as long as any reference to it lives, even after the root is
// released. The document returns all its memory in one piece when the last
// reference to any of its nodes goes, so releasing a tree never recurses and
// never visits its nodes one by one. A node that nothing reaches any more
// (its parent died, or it was detached and let go) is dead: it is no longer
// handed out (a survivor's GetParent answers none), and its memory goes with
// the document's. Lists answered by queries hold one counted reference per
// entry. Nothing here is thread-safe: a document and its lists belong to one
// thread at a time.

#include "Entities.h"         // DecodeEntities
#include "Html5TestTree.h"    // Html5TestTree: the HTML5 tree as the html5lib tests write it
#include "HtmlElement.h"      // IHtmlElement: a node
#include "HtmlElementList.h"  // IHtmlElementList: a query's answer; THtmlListEnumerator, range-for
#include "HtmlError.h"        // Exception, EArgumentOutOfRangeException
#include "HtmlParse.h"        // ParseHtml, ParseHtmlUtf8, TParseOptions
#include "HtmlRef.h"          // Ref: a counted reference
#include "Interface.h"        // TGUID, IInterface, Supports: asking for an interface
#include "NameId.h"           // TNameId: node names as numbers
#include "NodeView.h"         // TNodeView, ViewOf: a node read fast, without references
#include "TagAttributes.h"    // ReadAttributesAsWritten
#include "TreeWalker.h"       // WalkTree, ForEachNodeNamed: walks over views
#include "base/Utf8.h"        // Utf8ToUtf16, Utf16ToUtf8: the texts in UTF-8 and back
