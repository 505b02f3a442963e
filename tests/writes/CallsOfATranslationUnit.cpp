/*
 * Parses one translation unit with Clang and makes graph nodes of the code it holds under library,
 * plugins and tests. CallsOf runs the tool, whose consumer hands the top-level declarations
 * outside system headers to a visitor, and this passes functions, fields and variables to the
 * Collector. The Collector walks the bodies itself, keeping a stack of owners: the top one gets
 * the edges and the formula parts. An edge is stored first, then named in the formula by its
 * index. A callable taken by a call or a store is marked as consumed before the children are
 * walked, so that it isn't counted again as kept.
 */
#include "tests/writes/CallsOfATranslationUnit.h"

#include <clang/AST/ASTConsumer.h>
#include <clang/AST/ASTContext.h>
#include <clang/AST/Attr.h>
#include <clang/AST/DeclCXX.h>
#include <clang/AST/ExprCXX.h>
#include <clang/AST/RecursiveASTVisitor.h>
#include <clang/AST/StmtCXX.h>
#include <clang/Basic/SourceManager.h>
#include <clang/Frontend/CompilerInstance.h>
#include <clang/Frontend/FrontendAction.h>
#include <clang/Index/USRGeneration.h>
#include <clang/Tooling/CompilationDatabase.h>
#include <clang/Tooling/Tooling.h>
#include <llvm/ADT/SmallString.h>
#include <llvm/Support/Path.h>
#include <llvm/Support/VirtualFileSystem.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace kivwrites {
namespace {

using namespace clang;

// What a function's code is walked for: the node it adds to, the function itself (for its parameters) and
// the code it spans (a lambda defined inside it is its own; one called from outside came with an argument).
struct Owner {
  Function* node = nullptr;
  // Null while a storage's initializer is walked, so no parameter matches there. A failure run
  // takes over the function of the owner around it.
  const DeclContext* function = nullptr;
  SourceLocation begin, end;
  std::map<const VarDecl*, std::string> lambdaVariables;  // local variables that hold a lambda
  // Local variables that stand for a storage of callables or an element of one (a table's row in a loop).
  std::map<const VarDecl*, std::string> storageVariables;
  // A stack: the last sequence is the one being filled. Nested branches and loops open their own
  // and put the closed text into the one below.
  std::vector<std::vector<std::string>> sequences;  // the formula being made (CallGraph.h)
};

// A parameter that can bring a callable: a template's, a lambda's, a std::function or a function pointer.
bool MayHoldACallable(QualType type) {
  // References are stripped first, so a const std::function& counts like the object itself. A
  // dependent type counts too, since a template's parameter may turn out to be a lambda.
  type = type.getNonReferenceType();
  if (type->isDependentType() || type->isFunctionPointerType() || type->isFunctionType() ||
      type->isMemberFunctionPointerType())
    return true;
  if (const CXXRecordDecl* record = type->getAsCXXRecordDecl())
    return record->isLambda() || (record->getName() == "function" && record->isInStdNamespace());
  return false;
}

// Holds for each method of a lambda's class, not just its call operator. Null, as for a call
// without a known callee, gives false.
bool IsLambdaCall(const FunctionDecl* function) {
  const auto* method = dyn_cast_or_null<CXXMethodDecl>(function);
  return method != nullptr && method->getParent()->isLambda();
}

// One Collector serves one translation unit. Its maps and owners point into that unit's AST, so it
// must not outlive the ASTContext it was made with.
class Collector {
 public:
  Collector(ASTContext& context, std::string root)
      : context_(context), sm_(context.getSourceManager()), root_(std::move(root)) {}

  void Function(const FunctionDecl* function);
  // A member's default initializer, and a variable of namespace scope with its initializer: the callables
  // they hold.
  void Field(const FieldDecl* field);
  void Variable(const VarDecl* variable);
  std::vector<kivwrites::Function> Result() const;

 private:
  // The file of a location relative to the source tree ("" outside it) and its scope.
  std::string RelativeFile(SourceLocation location);
  bool InScope(SourceLocation location, Scope* scope = nullptr);
  std::string Where(SourceLocation location);
  std::string Site(SourceLocation location);
  std::string LambdaKey(SourceLocation location);
  std::string KeyOf(const FunctionDecl* function);
  // A class's key; its node (with its bases) is added the first time.
  std::string ClassKey(const CXXRecordDecl* record);
  // The class a call through the virtual table is made on; empty when it can't be named.
  std::string Receiver(const Expr* object);
  kivwrites::Function* NodeOf(const FunctionDecl* function);
  bool IsEntry(const FunctionDecl* function);
  // A storage of callables: its key ("field:<USR>", "var:<USR>"), its node (made the first time).
  std::string StorageKey(const ValueDecl* declaration);
  kivwrites::Function* StorageNode(const ValueDecl* declaration);
  // The storage a callee expression reads its callable from: a member that may hold a callable, a variable
  // of namespace scope (through its rows and their members), or a local variable that stands for one;
  // empty when none.
  std::string StorageOf(const Expr* expression);
  // Keeps that a storage holds a callable.
  void Store(const std::string& storage, const std::string& callable, SourceLocation at);
  // What a callable used other than by a call or an argument is: held by the storage being walked, else
  // kept where the graph can't follow.
  Reach Kept() const;
  // Walks a storage's initializer: the callables it names are the storage's.
  void WalkStorage(kivwrites::Function* node, const Expr* init, SourceLocation begin, SourceLocation end);

  void Add(Reach reach, const std::string& target, bool inLoop, SourceLocation at, int index = -1,
           int argument = -1, const std::string& callable = {}, const std::string& args = {});
  int AddTo(kivwrites::Function* node, Edge edge);
  // The formula: a part goes into the sequence being made; Open starts one, Close ends it.
  void Put(const std::string& part);
  void Open();
  std::string Close();
  // A condition on the owner's parameters (CallGraph.h), "u" when it says nothing of them.
  std::string Condition(const Expr* expression, int depth = 0);
  int ParameterIndex(const Expr* expression);  // the owner's parameter the expression names, or -1
  bool Constant(const Expr* expression, int64_t& value);
  std::string Equals(const Expr* a, const Expr* b);  // p<i>=<value>, or u
  // The arguments of a call that are constants, as "index=value", and objects, as "index:<class>" (their
  // classes as Receiver names them), each after a comma.
  std::string ConstantArguments(const Expr* const* arguments, unsigned count, unsigned firstParameter);
  void Branches(const Expr* condition, const Stmt* then, const Stmt* otherwise, bool inLoop);
  void Loop(std::initializer_list<const Stmt*> parts);
  void Sequence(const CompoundStmt* block, bool inLoop);
  void Switch(const SwitchStmt* choice, bool inLoop);
  Owner* OwnerOfParameter(const ParmVarDecl* parameter);
  // An edge of the function whose parameter it is.
  void Parameter(const ParmVarDecl* parameter, Reach reach, bool inLoop, SourceLocation at,
                 const std::string& target = {}, int argument = -1);
  const Expr* Unwrap(const Expr* expression);
  // A callable the expression names: a lambda's or a function's key, or the owner's parameter.
  bool Callable(const Expr* expression, std::string& key, const ParmVarDecl*& parameter);
  void Arguments(const FunctionDecl* callee, const std::string& calleeKey, const Expr* const* arguments,
                 unsigned count, unsigned firstParameter, bool inLoop);
  void Call(const CallExpr* call, bool inLoop);
  void Construct(const CXXConstructExpr* construct, bool inLoop);
  void Destroy(const CXXDestructorDecl* destructor, bool inLoop, SourceLocation at, bool exact);
  void Lambda(const LambdaExpr* lambda, bool inLoop);
  void Run(const InitListExpr* operation, bool inLoop);
  void Walk(const Stmt* statement, bool inLoop);
  // The owner's formula, made: kept with its function (each different one once).
  void Keep(const std::string& formula);

  ASTContext& context_;
  SourceManager& sm_;
  std::string root_;
  // Files outside the tree are cached as well, with an empty path.
  std::map<FileID, std::string> files_;
  // Owners and edgeIndex_ hold pointers to these nodes while others are added. A std::map doesn't
  // move its elements; a container that does would break them.
  std::map<std::string, kivwrites::Function> nodes_;
  // An instantiation is a declaration of its own, so f<int> and f<long> are both walked although
  // they share one node.
  std::set<const FunctionDecl*> walked_;
  // The last one is the function, lambda, run or storage whose code is being walked; those below
  // it enclose it.
  std::vector<Owner> owners_;
  std::set<const Stmt*> consumed_;  // callables whose use an enclosing call has already taken
  // From an edge's text to its position in the node's edges. It is keyed by the node's address, so
  // whoever erases a node must erase its entry too, or a later node at that address would find
  // stale positions.
  std::map<const kivwrites::Function*, std::map<std::string, int>> edgeIndex_;
  std::map<std::string, const ValueDecl*> storages_;  // the storages of callables named so far, by key
};

// Code that comes from a macro belongs to the file that uses the macro, not to the one that
// defines it: the expansion location decides.
std::string Collector::RelativeFile(SourceLocation location) {
  if (location.isInvalid()) return {};
  const SourceLocation file = sm_.getExpansionLoc(location);
  const FileID id = sm_.getFileID(file);
  auto known = files_.find(id);
  if (known != files_.end()) return known->second;
  std::string relative;
  if (const FileEntry* entry = sm_.getFileEntryForID(id)) {
    llvm::SmallString<256> path(entry->getName());
    // The second argument also folds "..", so /src/tests/../library/a.h is compared as
    // /src/library/a.h.
    llvm::sys::path::remove_dots(path, true);
    const std::string name(path.str());
    // The character after the root has to be a slash: with the root /src, /src/library/a.h gives
    // library/a.h, while /src2/a.h is outside. The root must therefore come without a trailing
    // slash.
    if (name.size() > root_.size() && name.compare(0, root_.size(), root_) == 0 && name[root_.size()] == '/')
      relative = name.substr(root_.size() + 1);
  }
  files_.emplace(id, relative);
  return relative;
}

// The first part of the relative path decides. Outside the three directories the result is false
// and the scope is left untouched, so a caller that goes on must know what it held before.
bool Collector::InScope(SourceLocation location, Scope* scope) {
  const std::string file = RelativeFile(location);
  const std::string top = file.substr(0, file.find('/'));
  if (top == "library") {
    if (scope) *scope = Scope::kLibrary;
  } else if (top == "plugins") {
    if (scope) *scope = Scope::kPlugin;
  } else if (top == "tests") {
    if (scope) *scope = Scope::kTest;
  } else {
    return false;
  }
  return true;
}

std::string Collector::Where(SourceLocation location) {
  const SourceLocation file = sm_.getExpansionLoc(location);
  return RelativeFile(location) + ":" + std::to_string(sm_.getExpansionLineNumber(file));
}

// Two calls written by one use of a macro share the expansion offset, and the spelling offset
// tells them apart. A call outside macros at offset 120 gives "120.120".
std::string Collector::Site(SourceLocation location) {
  return std::to_string(sm_.getFileOffset(sm_.getExpansionLoc(location))) + "." +
         std::to_string(sm_.getFileOffset(sm_.getSpellingLoc(location)));
}

// Made from the position rather than a USR, so the copies of a lambda in a template's
// instantiations share one key. The lambda's class and its expression both start at the opening
// bracket, which lets KeyOf, Callable and Lambda arrive at the same text.
std::string Collector::LambdaKey(SourceLocation location) {
  const SourceLocation file = sm_.getExpansionLoc(location);
  return "lambda:" + RelativeFile(location) + ":" + std::to_string(sm_.getExpansionLineNumber(file)) + ":" +
         std::to_string(sm_.getExpansionColumnNumber(file));
}

std::string Collector::KeyOf(const FunctionDecl* function) {
  if (IsLambdaCall(function)) return LambdaKey(cast<CXXMethodDecl>(function)->getParent()->getLocation());
  // An instantiation is replaced by the template's own declaration: the calls of f<int> and
  // f<long> lead to one key.
  if (const FunctionDecl* pattern = function->getTemplateInstantiationPattern()) function = pattern;
  llvm::SmallString<128> usr;
  // generateUSRForDecl returns true when it has no USR to give.
  if (index::generateUSRForDecl(function, usr)) return "unnamed:" + Where(function->getLocation());
  return std::string(usr.str());
}

std::string Collector::ClassKey(const CXXRecordDecl* record) {
  // A specialization is taken back to its template, as in KeyOf, so one class node stands for all
  // of them.
  if (const auto* specialization = dyn_cast<ClassTemplateSpecializationDecl>(record))
    record = specialization->getSpecializedTemplate()->getTemplatedDecl();
  if (const CXXRecordDecl* pattern = record->getTemplateInstantiationPattern()) record = pattern;
  llvm::SmallString<128> usr;
  if (index::generateUSRForDecl(record, usr)) return {};
  const std::string key = "class:" + std::string(usr.str());
  // The key is returned without a node for a class that is merely declared, as its bases aren't
  // known here.
  if (nodes_.count(key) || !record->hasDefinition()) return key;
  kivwrites::Function node;
  node.key = key;
  node.name = record->getQualifiedNameAsString();
  node.kind = 'c';
  node.where = Where(record->getLocation());
  // A class outside the tree gets a node as well, since a class inside may derive from it. InScope
  // leaves its scope alone, and the default would make it library code.
  if (!InScope(record->getLocation(), &node.scope)) node.scope = Scope::kTest;
  auto& added = nodes_.emplace(key, std::move(node)).first->second;
  std::vector<const CXXRecordDecl*> bases;
  // This visits indirect bases too; returning true keeps it going.
  record->getDefinition()->forallBases([&](const CXXRecordDecl* base) {
    bases.push_back(base);
    return true;
  });
  for (const CXXRecordDecl* base : bases) {
    Edge edge;
    edge.reach = Reach::kBase;
    edge.target = ClassKey(base);
    // Base edges are pushed directly and are unknown to edgeIndex_. That holds as long as no class
    // node is handed to AddTo, which would count positions through that index.
    nodes_.at(key).edges.push_back(std::move(edge));
  }
  (void)added;
  return key;
}

// Without an object expression the call is taken to be on the caller's own object, if the caller
// is a member. An expression whose type is neither a class nor a pointer to one gives an empty
// text.
std::string Collector::Receiver(const Expr* object) {
  if (object == nullptr) {
    if (owners_.empty()) return {};
    const auto* method = dyn_cast_or_null<CXXMethodDecl>(owners_.back().function);
    return method ? "this:" + ClassKey(method->getParent()) : std::string();
  }
  // The object's own class, not the base whose member is called: "this:" marks the caller's own object,
  // "param:<i>:" the object the caller was handed as its parameter i.
  const Expr* own = object->IgnoreParenImpCasts();
  // Strips * and & so that (*region).Go() and region->Go() name the same object. If region is the
  // caller's first parameter, both give "param:0:" and the class's key.
  for (const auto* unary = dyn_cast<UnaryOperator>(own);
       unary && (unary->getOpcode() == UO_Deref || unary->getOpcode() == UO_AddrOf);
       unary = dyn_cast<UnaryOperator>(own))
    own = unary->getSubExpr()->IgnoreParenImpCasts();
  QualType type = own->getType();
  if (type->isPointerType()) type = type->getPointeeType();
  const CXXRecordDecl* record = type->getAsCXXRecordDecl();
  if (record == nullptr || !record->hasDefinition()) return {};
  const std::string key = ClassKey(record);
  if (isa<CXXThisExpr>(own)) return "this:" + key;
  const int index = ParameterIndex(own);
  return index >= 0 ? "param:" + std::to_string(index) + ":" + key : key;
}

bool Collector::IsEntry(const FunctionDecl* function) {
  // Functions of an unnamed namespace and static ones stop here: no code outside their unit can
  // name them.
  if (!function->isExternallyVisible()) return false;
  if (const auto* method = dyn_cast<CXXMethodDecl>(function)) {
    if (method->getAccess() != AS_public) return false;
    // A public member of a private nested class can't be reached from outside, so the classes
    // around it are checked as well. AS_none is what a class has that isn't nested in another.
    for (const DeclContext* context = method->getParent();
         const auto* record = dyn_cast<CXXRecordDecl>(context); context = record->getDeclContext())
      if (record->getAccess() != AS_public && record->getAccess() != AS_none) return false;
  }
  // The definition usually stands in a .cpp file, so one declaration in a library header is
  // enough, whichever it is.
  for (const FunctionDecl* declaration : function->redecls()) {
    const std::string file = RelativeFile(declaration->getLocation());
    if (file.rfind("library/", 0) == 0 && file.size() > 2 && file.compare(file.size() - 2, 2, ".h") == 0)
      return true;
  }
  return false;
}

// Function is the one caller, and it comes with a body. A function that is merely called here
// shows up as an edge's target, without a node of its own.
kivwrites::Function* Collector::NodeOf(const FunctionDecl* function) {
  if (const FunctionDecl* pattern = function->getTemplateInstantiationPattern()) function = pattern;
  const std::string key = KeyOf(function);
  auto known = nodes_.find(key);
  if (known != nodes_.end()) return &known->second;
  kivwrites::Function node;
  node.key = key;
  node.name = function->getQualifiedNameAsString();
  PrintingPolicy policy = context_.getPrintingPolicy();
  policy.SuppressTagKeyword = true;
  node.params = "(";
  for (unsigned i = 0; i < function->getNumParams(); ++i)
    node.params += (i ? ", " : "") + function->getParamDecl(i)->getType().getAsString(policy);
  node.params += ")";
  const auto* method = dyn_cast<CXXMethodDecl>(function);
  if (method && method->isConst()) node.params += " const";
  node.runName =
      (method ? method->getParent()->getNameAsString() + "_" : std::string()) + function->getNameAsString();
  node.where = Where(function->getLocation());
  node.kind = method ? 'm' : 'f';
  if (method) node.record = ClassKey(method->getParent());
  // This must come before the entry test, which reads the scope set here.
  InScope(function->getLocation(), &node.scope);
  node.entry = node.scope == Scope::kLibrary && IsEntry(function);
  node.exported = function->isExternC();
  return &nodes_.emplace(key, std::move(node)).first->second;
}

std::string Collector::StorageKey(const ValueDecl* declaration) {
  llvm::SmallString<128> usr;
  if (index::generateUSRForDecl(declaration, usr)) return {};
  // StorageOf reads this prefix back to tell a table from a member, so the two must stay in step.
  return (isa<FieldDecl>(declaration) ? "field:" : "var:") + std::string(usr.str());
}

kivwrites::Function* Collector::StorageNode(const ValueDecl* declaration) {
  const std::string key = StorageKey(declaration);
  if (key.empty()) return nullptr;
  auto known = nodes_.find(key);
  if (known != nodes_.end()) return &known->second;
  kivwrites::Function node;
  node.key = key;
  node.name = declaration->getQualifiedNameAsString();
  node.where = Where(declaration->getLocation());
  node.kind = 's';
  if (const auto* field = dyn_cast<FieldDecl>(declaration))
    if (const auto* record = dyn_cast<CXXRecordDecl>(field->getParent())) node.record = ClassKey(record);
  InScope(declaration->getLocation(), &node.scope);
  return &nodes_.emplace(key, std::move(node)).first->second;
}

// Follows an expression down to what holds the callable. For kTable[i].write it goes from the
// member to the row to kTable and answers with the table's "var:" key; for object.callback it
// finds no table and answers with the field's key. Casts, * and & are passed over. Naming a
// storage also notes its declaration in storages_, which Store needs.
std::string Collector::StorageOf(const Expr* expression) {
  if (expression == nullptr) return {};
  expression = expression->IgnoreParenImpCasts();
  if (const auto* unary = dyn_cast<UnaryOperator>(expression);
      unary && (unary->getOpcode() == UO_Deref || unary->getOpcode() == UO_AddrOf))
    return StorageOf(unary->getSubExpr());
  if (const auto* row = dyn_cast<ArraySubscriptExpr>(expression)) return StorageOf(row->getBase());
  if (const auto* member = dyn_cast<MemberExpr>(expression)) {
    // A row's member of a table (kTable[i].write) is the table's; another object's member that may hold a
    // callable is the member's own storage.
    const std::string root = StorageOf(member->getBase());
    if (!root.empty() && root.rfind("var:", 0) == 0) return root;
    const auto* field = dyn_cast<FieldDecl>(member->getMemberDecl());
    // A member of a type that can't hold a callable, or one declared outside the tree, is no
    // storage.
    if (field == nullptr || !MayHoldACallable(field->getType()) || !InScope(field->getLocation())) return {};
    const std::string key = StorageKey(field);
    if (!key.empty()) storages_.emplace(key, field);
    return key;
  }
  const auto* reference = dyn_cast<DeclRefExpr>(expression);
  const auto* variable = reference ? dyn_cast<VarDecl>(reference->getDecl()) : nullptr;
  if (variable == nullptr || isa<ParmVarDecl>(variable)) return {};
  if (variable->hasLocalStorage() || variable->isStaticLocal()) {
    // Looked up from the innermost owner outwards, so that a lambda finds the table row of a loop
    // around it.
    for (auto owner = owners_.rbegin(); owner != owners_.rend(); ++owner) {
      const auto found = owner->storageVariables.find(variable);
      if (found != owner->storageVariables.end()) return found->second;
    }
    return {};
  }
  if (!InScope(variable->getLocation())) return {};
  // The canonical declaration gives an extern declaration and its definition one key. The
  // variable's type isn't asked here, so the key alone doesn't show that it holds a callable; the
  // callers combine it with a call or a callable stored.
  const std::string key = StorageKey(variable->getCanonicalDecl());
  if (!key.empty()) storages_.emplace(key, variable->getCanonicalDecl());
  return key;
}

// Adds the edge to the storage's node, not to the owner's, and puts nothing into the owner's
// formula: storing a callable runs nothing. A key that isn't in storages_ is passed over, so
// StorageOf or the constructor's initializers must have entered it before.
void Collector::Store(const std::string& storage, const std::string& callable, SourceLocation at) {
  const auto declaration = storages_.find(storage);
  kivwrites::Function* node = declaration == storages_.end() ? nullptr : StorageNode(declaration->second);
  if (node == nullptr) return;
  Edge edge;
  edge.reach = Reach::kStores;
  edge.target = callable;
  edge.site = Site(at);
  AddTo(node, std::move(edge));
}

Reach Collector::Kept() const {
  return !owners_.empty() && owners_.back().node->kind == 's' ? Reach::kStores : Reach::kEscape;
}

void Collector::WalkStorage(kivwrites::Function* node, const Expr* init, SourceLocation begin,
                            SourceLocation end) {
  if (node == nullptr || init == nullptr) return;
  std::vector<Owner> outer;
  // The owners around are set aside while the initializer is walked, so its callables go to the
  // storage and no local variable or parameter of an outer function is found. They come back at
  // the end.
  outer.swap(owners_);
  Owner owner;
  owner.node = node;
  owner.begin = sm_.getExpansionLoc(begin);
  owner.end = sm_.getExpansionLoc(end);
  owners_.push_back(std::move(owner));
  Open();
  Walk(init, false);
  Close();  // a storage's formula is its callables, either of them (Result)
  owners_.pop_back();
  owners_.swap(outer);
}

// A member without a default initializer gets no node here; Store makes it when a constructor or
// an assignment gives the member a callable.
void Collector::Field(const FieldDecl* field) {
  if (!field->hasInClassInitializer() || !MayHoldACallable(field->getType()) ||
      !InScope(field->getLocation()))
    return;
  WalkStorage(StorageNode(field), field->getInClassInitializer(), field->getBeginLoc(), field->getEndLoc());
}

void Collector::Variable(const VarDecl* variable) {
  // Static locals are left out here; Walk meets their initializers in the function that declares
  // them.
  if (!variable->hasGlobalStorage() || variable->isStaticLocal() || variable->getInit() == nullptr ||
      !InScope(variable->getLocation()) || isa<ParmVarDecl>(variable))
    return;
  // Only a variable that holds a callable keeps a node.
  const std::string key = StorageKey(variable->getCanonicalDecl());
  // Asked before StorageNode, which would add the key. A node made earlier by a store must survive
  // even if this initializer names no callable.
  const bool known = nodes_.count(key) != 0;
  kivwrites::Function* node = StorageNode(variable->getCanonicalDecl());
  WalkStorage(node, variable->getInit(), variable->getBeginLoc(), variable->getEndLoc());
  if (!known && node != nullptr && node->edges.empty()) {
    // The index goes with the node, since its key is the node's address. A later store can still
    // make the node anew from storages_.
    edgeIndex_.erase(node);
    nodes_.erase(key);
  }
}

// Returns the edge's position whether it is new or not. The text includes the call's site, so the
// same call met again in a second instantiation, with the same target and arguments, yields the
// same "e<i>", and formulas of both walks refer to one list of edges.
int Collector::AddTo(kivwrites::Function* node, Edge edge) {
  auto& index = edgeIndex_[node];
  const auto [at, added] = index.emplace(edge.Text(), static_cast<int>(node->edges.size()));
  if (added) node->edges.push_back(std::move(edge));
  return at->second;
}

void Collector::Add(Reach reach, const std::string& target, bool inLoop, SourceLocation at, int index,
                    int argument, const std::string& callable, const std::string& args) {
  if (owners_.empty()) return;
  Edge edge;
  if (owners_.back().node->kind == 's') {
    // A storage's initializer calls nothing of an operation: what it names, or hands to the constructor of
    // one of its rows, is what it holds.
    if (reach == Reach::kArgument) return Add(Reach::kStores, callable, inLoop, at);
    if (reach != Reach::kStores) return;
  }
  edge.reach = reach;
  edge.target = target;
  edge.inLoop = inLoop;
  edge.index = index;
  edge.argument = argument;
  edge.callable = callable;
  edge.site = Site(at);
  edge.args = args;
  // Stored before it is put into the formula, as the position is known only then. An edge made
  // through AddTo alone, as Parameter and Store do, doesn't appear in a formula.
  const int added = AddTo(owners_.back().node, std::move(edge));
  Put("e" + std::to_string(added));
}

// Empty parts are dropped, so branches and loops without calls leave no trace in the formula.
// Without an open sequence the part is dropped too.
void Collector::Put(const std::string& part) {
  if (!part.empty() && !owners_.empty() && !owners_.back().sequences.empty())
    owners_.back().sequences.back().push_back(part);
}

void Collector::Open() {
  if (!owners_.empty()) owners_.back().sequences.emplace_back();
}

// No parts give an empty text, one part stands for itself, and several are joined: e0 and e1 give
// "S(e0,e1)". It has to match an Open on the same owner, or an outer sequence would be closed
// instead.
std::string Collector::Close() {
  if (owners_.empty() || owners_.back().sequences.empty()) return {};
  std::vector<std::string> parts = std::move(owners_.back().sequences.back());
  owners_.back().sequences.pop_back();
  if (parts.empty()) return {};
  if (parts.size() == 1) return parts.front();
  std::string text = "S(";
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? "," : "") + parts[i];
  return text + ")";
}

namespace {

// Under an unknown condition the part stands unguarded, as code that may run. With a known one, e2
// becomes "?[p0=1](e2)".
std::string Guarded(const std::string& condition, const std::string& part) {
  if (part.empty() || condition == "u") return part;
  return "?[" + condition + "](" + part + ")";
}

// A branch without edges adds nothing to count, so the other stands alone instead of in an A().
std::string Either(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return "A(" + a + "," + b + ")";
}

// A compound condition is written in parentheses, so a leading "!" covers the whole text and can
// be taken off: "!p0=0" turns into "p0=0". Unknown stays unknown.
std::string Not(const std::string& condition) {
  if (condition == "u") return condition;
  if (condition.size() > 1 && condition[0] == '!') return condition.substr(1);
  return "!" + condition;
}

// Looks for a return at the end of the statement or of its last nested block. A break, a throw or
// an if whose two sides both return doesn't count.
bool Leaves(const Stmt* statement) {
  if (statement == nullptr) return false;
  if (isa<ReturnStmt>(statement)) return true;
  if (const auto* block = dyn_cast<CompoundStmt>(statement))
    return !block->body_empty() && Leaves(block->body_back());
  return false;
}

}  // namespace

int Collector::ParameterIndex(const Expr* expression) {
  const auto* reference = dyn_cast<DeclRefExpr>(expression->IgnoreParenImpCasts());
  const auto* parameter = reference ? dyn_cast<ParmVarDecl>(reference->getDecl()) : nullptr;
  // Only the current owner's own parameters count. A lambda that uses a parameter of the function
  // around it gets -1, as "p<i>" in its formula would mean the lambda's own parameter i.
  if (parameter == nullptr || owners_.empty() || parameter->getDeclContext() != owners_.back().function)
    return -1;
  return static_cast<int>(parameter->getFunctionScopeIndex());
}

bool Collector::Constant(const Expr* expression, int64_t& value) {
  expression = expression->IgnoreParenImpCasts();
  // Dependent expressions have no value before instantiation and must not reach the evaluation.
  // Booleans and enumerators pass the type test and give their numbers.
  if (expression->isValueDependent() || expression->isTypeDependent() ||
      !expression->getType()->isIntegralOrEnumerationType())
    return false;
  Expr::EvalResult result;
  if (!expression->EvaluateAsInt(result, context_)) return false;
  value = result.Val.getInt().getExtValue();
  return true;
}

// The parameter may stand on either side: for a second parameter n, both n == 3 and 3 == n give
// "p1=3". If the first operand is a parameter, the second has to be the constant.
std::string Collector::Equals(const Expr* a, const Expr* b) {
  int64_t value = 0;
  int index = ParameterIndex(a);
  const bool valued =
      index >= 0 ? Constant(b, value) : (index = ParameterIndex(b)) >= 0 && Constant(a, value);
  return valued ? "p" + std::to_string(index) + "=" + std::to_string(value) : "u";
}

std::string Collector::Condition(const Expr* expression, int depth) {
  // The depth grows with nested operators and with constants defined by other constants; past six
  // levels the condition counts as unknown.
  if (expression == nullptr || depth > 6) return "u";
  expression = expression->IgnoreParenImpCasts();
  if (const auto* binary = dyn_cast<BinaryOperator>(expression)) {
    const BinaryOperatorKind op = binary->getOpcode();
    if (op == BO_LAnd || op == BO_LOr) {
      const std::string a = Condition(binary->getLHS(), depth + 1),
                        b = Condition(binary->getRHS(), depth + 1);
      // One known side is worth keeping: with mode as parameter 0, mode == 2 && Ready() gives
      // "(p0=2&u)".
      if (a == "u" && b == "u") return "u";
      return "(" + a + (op == BO_LAnd ? "&" : "|") + b + ")";
    }
    if (op == BO_EQ || op == BO_NE) {
      const std::string atom = Equals(binary->getLHS(), binary->getRHS());
      return op == BO_EQ ? atom : Not(atom);
    }
    return "u";
  }
  if (const auto* unary = dyn_cast<UnaryOperator>(expression); unary && unary->getOpcode() == UO_LNot)
    return Not(Condition(unary->getSubExpr(), depth + 1));
  if (const auto* reference = dyn_cast<DeclRefExpr>(expression)) {
    const int index = ParameterIndex(expression);
    // A boolean parameter holds when it isn't zero, so as parameter 0 it reads "!p0=0", and its
    // negation reads "p0=0".
    if (index >= 0 && expression->getType()->isBooleanType()) return Not("p" + std::to_string(index) + "=0");
    // A local constant that holds a condition: const bool writing = mode == kSave || ...
    const auto* variable = dyn_cast<VarDecl>(reference->getDecl());
    // The variable must be const: otherwise it could have changed since its initializer, and the
    // condition would describe an old value.
    if (variable && variable->hasLocalStorage() && variable->getType().isConstQualified() &&
        variable->getInit())
      return Condition(variable->getInit(), depth + 1);
  }
  return "u";
}

// For a call f(2, n, region) with a plain int variable n, the text is "0=2,2:" followed by
// region's class key. Positions count from firstParameter, which leaves out the object of an
// operator call.
std::string Collector::ConstantArguments(const Expr* const* arguments, unsigned count,
                                         unsigned firstParameter) {
  std::string text;
  for (unsigned i = firstParameter; i < count; ++i) {
    // Arguments the call doesn't spell are left out, even when their defaults are constants.
    if (isa<CXXDefaultArgExpr>(arguments[i])) continue;
    const std::string index = std::to_string(i - firstParameter);
    int64_t value = 0;
    if (Constant(arguments[i], value)) {
      text += (text.empty() ? "" : ",") + index + "=" + std::to_string(value);
    } else if (!arguments[i]->isTypeDependent()) {
      const std::string object = Receiver(arguments[i]);
      if (!object.empty()) text += (text.empty() ? "" : ",") + index + ":" + object;
    }
  }
  return text;
}

// Searches from the innermost owner outwards. A run shares its function with the owner around it,
// and the run then wins.
Owner* Collector::OwnerOfParameter(const ParmVarDecl* parameter) {
  for (auto owner = owners_.rbegin(); owner != owners_.rend(); ++owner)
    if (owner->function == parameter->getDeclContext()) return &*owner;
  return nullptr;
}

// Peels wrappers off until nothing changes: implicit nodes, parentheses, casts, &, std::move,
// std::forward and the first argument of a std constructor. std::function<void()>(std::move(body))
// thus ends at body, which Callable can recognise.
const Expr* Collector::Unwrap(const Expr* expression) {
  while (expression != nullptr) {
    const Expr* inner = expression->IgnoreImplicit()->IgnoreParens();
    if (const auto* construct = dyn_cast<CXXConstructExpr>(inner);
        construct && construct->getNumArgs() >= 1 &&
        construct->getConstructor()->getParent()->isInStdNamespace())
      inner = construct->getArg(0);
    else if (const auto* cast = dyn_cast<ExplicitCastExpr>(inner))
      inner = cast->getSubExpr();
    else if (const auto* address = dyn_cast<UnaryOperator>(inner);
             address && address->getOpcode() == UO_AddrOf)
      inner = address->getSubExpr();
    else if (const auto* call = dyn_cast<CallExpr>(inner); call && call->getNumArgs() == 1 &&
                                                           call->getDirectCallee() &&
                                                           call->getDirectCallee()->isInStdNamespace() &&
                                                           (call->getDirectCallee()->getName() == "move" ||
                                                            call->getDirectCallee()->getName() == "forward"))
      inner = call->getArg(0);
    // A round that peeled nothing off ends the loop; what is left is the expression itself.
    if (inner == expression) return expression;
    expression = inner;
  }
  return nullptr;
}

// On true, a parameter that isn't null is the answer and the key is unset; otherwise the key names
// a lambda or a function. It also marks the expression as consumed, so asking twice about the same
// one gives false the second time and the first answer must be used.
bool Collector::Callable(const Expr* expression, std::string& key, const ParmVarDecl*& parameter) {
  expression = Unwrap(expression);
  parameter = nullptr;
  if (expression == nullptr || consumed_.count(expression)) return false;
  if (const auto* lambda = dyn_cast<LambdaExpr>(expression)) {
    key = LambdaKey(lambda->getBeginLoc());
    consumed_.insert(lambda);
    return true;
  }
  const auto* reference = dyn_cast<DeclRefExpr>(expression);
  if (reference == nullptr) return false;
  if (const auto* function = dyn_cast<FunctionDecl>(reference->getDecl())) {
    // A function from outside the tree is no callable for the graph.
    if (!InScope(function->getLocation())) return false;
    key = KeyOf(function);
  } else if (const auto* p = dyn_cast<ParmVarDecl>(reference->getDecl());
             p && MayHoldACallable(p->getType())) {
    parameter = p;
  } else if (const auto* variable = dyn_cast<VarDecl>(reference->getDecl())) {
    bool held = false;
    // A lambda's variable may belong to a function around the current one, so the owners are
    // searched outwards.
    for (auto owner = owners_.rbegin(); owner != owners_.rend() && !held; ++owner) {
      const auto lambda = owner->lambdaVariables.find(variable);
      if (lambda != owner->lambdaVariables.end()) {
        key = lambda->second;
        held = true;
      }
    }
    if (!held) return false;
  } else {
    return false;
  }
  // Without this, Walk would meet the name again among the children and add it as kept.
  consumed_.insert(reference);
  return true;
}

// The edge goes to the function that declares the parameter, which may be an outer owner. It
// bypasses Add, so it leaves no part in the formula.
void Collector::Parameter(const ParmVarDecl* parameter, Reach reach, bool inLoop, SourceLocation at,
                          const std::string& target, int argument) {
  Owner* owner = OwnerOfParameter(parameter);
  if (owner == nullptr) return;
  Edge edge;
  // A parameter of an enclosing function, used by a lambda inside it: kept where the graph can't follow.
  edge.reach = owner == &owners_.back() ? reach : Reach::kParameterKept;
  edge.target = edge.reach == Reach::kForward ? target : std::string();
  edge.inLoop = inLoop;
  edge.index = static_cast<int>(parameter->getFunctionScopeIndex());
  edge.argument = edge.reach == Reach::kForward ? argument : -1;
  edge.site = Site(at);
  AddTo(owner->node, std::move(edge));
}

void Collector::Arguments(const FunctionDecl* callee, const std::string& calleeKey,
                          const Expr* const* arguments, unsigned count, unsigned firstParameter,
                          bool inLoop) {
  for (unsigned i = 0; i < count; ++i) {
    std::string key;
    const ParmVarDecl* parameter = nullptr;
    if (!Callable(arguments[i], key, parameter)) continue;
    // An operator call has its object as argument 0 and firstParameter 1, so its argument 1 is the
    // callee's parameter 0.
    const int index = static_cast<int>(i) - static_cast<int>(firstParameter);
    // The key is empty for a callee outside the tree, such as a standard algorithm, and for a host
    // function. What a callable handed there is used for can't be told, so it counts as kept.
    const bool known = callee != nullptr && !calleeKey.empty();
    if (parameter != nullptr)
      Parameter(parameter, known ? Reach::kForward : Reach::kParameterKept, inLoop,
                arguments[i]->getBeginLoc(), calleeKey, index);
    else if (known)
      Add(Reach::kArgument, calleeKey, inLoop, arguments[i]->getBeginLoc(), index, -1, key);
    else
      Add(Kept(), key, inLoop, arguments[i]->getBeginLoc());
  }
}

// Finds out what is called, adds the edge and then looks for callables among the arguments. Calls
// nested in the arguments are left to Walk, which visits the children after this returns; their
// edges therefore follow this one in the formula, and what is consumed here is passed over there.
void Collector::Call(const CallExpr* call, bool inLoop) {
  const FunctionDecl* callee = call->getDirectCallee();
  const Expr* object = nullptr;
  unsigned firstParameter = 0;
  const MemberExpr* member = nullptr;
  if (const auto* memberCall = dyn_cast<CXXMemberCallExpr>(call)) {
    object = memberCall->getImplicitObjectArgument();
    // Kept for its qualifier: a call written as Base::Go() skips the virtual table.
    member = dyn_cast<MemberExpr>(memberCall->getCallee()->IgnoreParens());
  } else if (const auto* operatorCall = dyn_cast<CXXOperatorCallExpr>(call);
             operatorCall && callee && isa<CXXMethodDecl>(callee) && operatorCall->getNumArgs() > 0) {
    // The first argument of a member operator is the object, so the parameters start at argument
    // 1.
    object = operatorCall->getArg(0);
    firstParameter = 1;
  }
  const SourceLocation at = call->getBeginLoc();
  // The function called is no callable kept.
  if (const auto* named = dyn_cast<DeclRefExpr>(call->getCallee()->IgnoreParenImpCasts());
      named && isa<FunctionDecl>(named->getDecl()))
    consumed_.insert(named);
  if (callee == nullptr) {
    // A call through an expression: of the owner's parameter, of a storage of callables, or of what the
    // graph can't name.
    const auto* reference = dyn_cast_or_null<DeclRefExpr>(Unwrap(call->getCallee()));
    if (const auto* parameter = reference ? dyn_cast<ParmVarDecl>(reference->getDecl()) : nullptr) {
      consumed_.insert(reference);
      Parameter(parameter, Reach::kCallsParameter, inLoop, at);
    } else if (const std::string storage = StorageOf(call->getCallee()); !storage.empty()) {
      if (reference != nullptr) consumed_.insert(reference);
      Add(Reach::kCall, storage, inLoop, at);
    }
    // With no callee to name, callables among the arguments are kept by something unknown.
    Arguments(nullptr, {}, call->getArgs(), call->getNumArgs(), 0, inLoop);
    return;
  }
  const auto* method = dyn_cast<CXXMethodDecl>(callee);
  if (method != nullptr && method->getOverloadedOperator() == OO_Call && object != nullptr) {
    // A callable called: the owner's parameter, a lambda it holds or defines, or one that came from outside
    // (whoever made it accounts for it).
    const Expr* held = Unwrap(object);
    std::string key;
    const ParmVarDecl* parameter = nullptr;
    const bool named = Callable(held, key, parameter);
    if (named && parameter != nullptr) {
      Parameter(parameter, Reach::kCallsParameter, inLoop, at);
    } else if (named) {
      Add(Reach::kCall, key, inLoop, at);
    } else if (const std::string storage =
                   method->getParent()->isLambda() ? std::string() : StorageOf(object);
               !storage.empty()) {
      Add(Reach::kCall, storage, inLoop, at);
    } else if (method->getParent()->isLambda()) {
      const SourceLocation defined = sm_.getExpansionLoc(method->getParent()->getLocation());
      const Owner& owner = owners_.back();
      if (owner.begin.isValid() && sm_.isPointWithin(defined, owner.begin, owner.end))
        Add(Reach::kCall, KeyOf(method), inLoop, at);
    }
    // The object has been dealt with as the callee. A lambda called on the spot is still walked
    // for its body, but without an edge for being kept.
    if (held != nullptr) consumed_.insert(held);
    // For a std::function no argument edges are made here; Walk then finds callables among its
    // arguments and counts them as kept.
    if (method->getParent()->isLambda())
      Arguments(callee, KeyOf(method), call->getArgs(), call->getNumArgs(), firstParameter, inLoop);
    return;
  }
  if (method != nullptr && method->getOverloadedOperator() == OO_Equal && object != nullptr &&
      call->getNumArgs() == 2) {
    // A callable stored: the storage holds it (whoever stores it calls nothing).
    std::string key;
    const ParmVarDecl* parameter = nullptr;
    const std::string storage = StorageOf(object);
    if (!storage.empty() && Callable(call->getArg(1), key, parameter)) {
      if (parameter == nullptr)
        Store(storage, key, at);
      else
        Parameter(parameter, Reach::kParameterKept, inLoop, at);
      // Ends without a call edge for the assignment operator. When the right side is no callable,
      // the code goes on and treats the operator like another call.
      return;
    }
  }
  const std::string name = callee->getNameAsString();
  std::string calleeKey;
  // The host's functions stand at global scope, so a member or a namespaced function of the same
  // name is no host write. getRedeclContext looks through an extern "C" block.
  if (IsHostWrite(name) && callee->getDeclContext()->getRedeclContext()->isTranslationUnit()) {
    Add(Reach::kWrite, name, inLoop, at, -1, -1, KeyOf(callee));
  } else if (HostMeasureAndSystemEdits().count(name) &&
             callee->getDeclContext()->getRedeclContext()->isTranslationUnit()) {
    Add(Reach::kHostEdit, name, inLoop, at, -1, -1, KeyOf(callee));
  } else if (InScope(callee->getLocation())) {
    bool dispatched = method != nullptr && method->isVirtual() && !(member && member->hasQualifier());
    if (dispatched && object != nullptr) {
      // An object whose class the code shows (a variable of the class, not a reference) calls its own.
      if (const CXXMethodDecl* exact = method->getDevirtualizedMethod(object, false)) {
        callee = exact;
        dispatched = false;
      }
    }
    if (dispatched && !owners_.empty() &&
        (object == nullptr || isa<CXXThisExpr>(object->IgnoreParenImpCasts())) &&
        (isa_and_nonnull<CXXConstructorDecl>(owners_.back().function) ||
         isa_and_nonnull<CXXDestructorDecl>(owners_.back().function)))
      dispatched = false;  // a constructor's or a destructor's call on its own object: its class's
    // Taken after the questions about dispatch, as the exact method found there can be an
    // overrider with a key of its own.
    calleeKey = KeyOf(callee);
    Add(dispatched ? Reach::kVirtual : Reach::kCall, calleeKey, inLoop, at, -1, -1,
        method != nullptr && !method->isStatic() ? Receiver(object) : std::string(),
        ConstantArguments(call->getArgs(), call->getNumArgs(), firstParameter));
  }
  if (object != nullptr) {
    const Expr* held = Unwrap(object);
    // A member called on a variable that holds a callable uses the variable without keeping its
    // callable elsewhere.
    if (held != nullptr && isa<DeclRefExpr>(held)) consumed_.insert(held);
  }
  Arguments(callee, calleeKey, call->getArgs(), call->getNumArgs(), firstParameter, inLoop);
}

// An edge is added for a constructor the tree spells out, not for an implicit or defaulted one.
// The arguments are looked at in both cases: with an empty key, a callable among them counts as
// kept.
void Collector::Construct(const CXXConstructExpr* construct, bool inLoop) {
  const CXXConstructorDecl* constructor = construct->getConstructor();
  std::string key;
  if (constructor != nullptr && InScope(constructor->getLocation()) && constructor->isUserProvided()) {
    key = KeyOf(constructor);
    Add(Reach::kCall, key, inLoop, construct->getBeginLoc(), -1, -1, {},
        ConstantArguments(construct->getArgs(), construct->getNumArgs(), 0));
  }
  Arguments(constructor, key, construct->getArgs(), construct->getNumArgs(), 0, inLoop);
}

// exact says that the object's class is certain, as for a local variable or a temporary. A delete
// through a pointer isn't, so a virtual destructor may turn out to be a derived class's. Null and
// destructors that aren't user-provided add nothing.
void Collector::Destroy(const CXXDestructorDecl* destructor, bool inLoop, SourceLocation at, bool exact) {
  if (destructor == nullptr || !destructor->isUserProvided() || !InScope(destructor->getLocation())) return;
  const bool dispatched = destructor->isVirtual() && !exact;
  Add(dispatched ? Reach::kVirtual : Reach::kCall, KeyOf(destructor), inLoop, at, -1, -1,
      dispatched ? ClassKey(destructor->getParent()) : std::string());
}

void Collector::Lambda(const LambdaExpr* lambda, bool inLoop) {
  const std::string key = LambdaKey(lambda->getBeginLoc());
  if (!consumed_.count(lambda)) Add(Kept(), key, inLoop, lambda->getBeginLoc());
  // Captures are evaluated by the function around, so they are walked before the lambda becomes
  // the owner.
  for (const Expr* capture : lambda->capture_inits()) Walk(capture, inLoop);
  auto known = nodes_.find(key);
  // The node may exist already, from another instantiation of the template around it. The body is
  // walked again; AddTo and Keep then add just what differs.
  if (known == nodes_.end()) {
    kivwrites::Function node;
    node.key = key;
    node.name = "lambda in " + (owners_.empty() ? std::string("?") : owners_.back().node->name);
    node.where = Where(lambda->getBeginLoc());
    node.kind = 'l';
    InScope(lambda->getBeginLoc(), &node.scope);
    known = nodes_.emplace(key, std::move(node)).first;
  }
  Owner owner;
  owner.node = &known->second;
  owner.function = lambda->getCallOperator();
  owner.begin = sm_.getExpansionLoc(lambda->getBeginLoc());
  owner.end = sm_.getExpansionLoc(lambda->getEndLoc());
  owners_.push_back(std::move(owner));
  Open();
  // Starts outside a loop even when the lambda is written in one: how often it runs is told by the
  // edges of whoever calls it, not by its own.
  Walk(lambda->getBody(), false);
  Keep(Close());
  owners_.pop_back();
}

// A registered failure run of the library's failure test: {"name", arrangement, point of no return, ...}.
void Collector::Run(const InitListExpr* operation, bool inLoop) {
  // Follows first children down through casts and constructors to a string literal; empty when
  // that path ends without one.
  const auto literal = [](const Expr* init) -> std::string {
    for (const Stmt* s = init; s != nullptr;) {
      if (const auto* text = dyn_cast<StringLiteral>(s)) return text->getString().str();
      auto children = s->children();
      s = children.empty() ? nullptr : *children.begin();
    }
    return {};
  };
  const std::string name = operation->getNumInits() > 0 ? literal(operation->getInit(0)) : std::string();
  if (name.empty()) {
    // A list without a name registers no run, and its contents are walked as code of the current
    // owner.
    for (const Stmt* child : operation->children()) Walk(child, inLoop);
    return;
  }
  const std::string key = "run:" + name;
  kivwrites::Function node;
  node.key = key;
  node.name = name;
  node.runName = name;
  node.where = Where(operation->getBeginLoc());
  node.kind = 'r';
  node.scope = Scope::kTest;
  // The third initializer, when it is a text; the field stays empty otherwise.
  if (operation->getNumInits() > 2) node.noReturn = literal(operation->getInit(2));
  // If the name is registered twice, emplace keeps the first node and the second list adds its
  // edges there.
  auto known = nodes_.emplace(key, std::move(node)).first;
  Owner owner;
  owner.node = &known->second;
  owner.function = owners_.empty() ? nullptr : owners_.back().function;
  owner.begin = sm_.getExpansionLoc(operation->getBeginLoc());
  owner.end = sm_.getExpansionLoc(operation->getEndLoc());
  owners_.push_back(std::move(owner));
  Open();
  for (const Stmt* child : operation->children()) Walk(child, false);
  // The text is thrown away: a run keeps its edges and has no formula.
  Close();
  owners_.pop_back();
}

// The caller has walked the condition already, since its calls run whichever side is taken. With a
// boolean parameter 0 and one call on each side, the part is "A(?[!p0=0](e0),?[p0=0](e1))". A
// missing else is null and closes to an empty text.
void Collector::Branches(const Expr* condition, const Stmt* then, const Stmt* otherwise, bool inLoop) {
  const std::string holds = Condition(condition);
  Open();
  Walk(then, inLoop);
  const std::string a = Close();
  Open();
  Walk(otherwise, inLoop);
  const std::string b = Close();
  Put(Either(Guarded(holds, a), Guarded(Not(holds), b)));
}

// The parts given are those run again each round, so a loop's initializer isn't passed in. Their
// edges are marked as in a loop, and the formula gets the same fact as "L(...)".
void Collector::Loop(std::initializer_list<const Stmt*> parts) {
  Open();
  for (const Stmt* part : parts) Walk(part, true);
  const std::string body = Close();
  if (!body.empty()) Put("L(" + body + ")");
}

// A block: an if that leaves the function (an early return) makes the rest of the block its other branch.
void Collector::Sequence(const CompoundStmt* block, bool inLoop) {
  for (auto it = block->body_begin(); it != block->body_end(); ++it) {
    const auto* early = dyn_cast<IfStmt>(*it);
    if (early && early->getElse() == nullptr && Leaves(early->getThen()) &&
        std::next(it) != block->body_end()) {
      // The calls in the condition run on both ways out, so they go before the two branches.
      Walk(early->getInit(), inLoop);
      Walk(early->getConditionVariableDeclStmt(), inLoop);
      Walk(early->getCond(), inLoop);
      const std::string holds = Condition(early->getCond());
      Open();
      Walk(early->getThen(), inLoop);
      const std::string then = Close();
      Open();
      // The rest belongs under the negated condition. For if (n == 0) return; followed by one
      // call, with n as parameter 0, the return's side is empty and the part is "?[!p0=0](e0)".
      for (auto rest = std::next(it); rest != block->body_end(); ++rest) Walk(*rest, inLoop);
      const std::string otherwise = Close();
      Put(Either(Guarded(holds, then), Guarded(Not(holds), otherwise)));
      return;
    }
    Walk(*it, inLoop);
    if (isa<ReturnStmt>(*it)) return;  // what follows is never run
  }
}

// A switch: its cases are branches (one that falls through to the next shares its statements).
void Collector::Switch(const SwitchStmt* choice, bool inLoop) {
  Walk(choice->getInit(), inLoop);
  Walk(choice->getConditionVariableDeclStmt(), inLoop);
  Walk(choice->getCond(), inLoop);
  const auto* body = dyn_cast_or_null<CompoundStmt>(choice->getBody());
  // Without a block the cases can't be told apart, so the body is walked as plain code.
  if (body == nullptr) return Walk(choice->getBody(), inLoop);
  const Expr* on = choice->getCond()->IgnoreParenImpCasts();
  std::string cases;
  bool open = false;
  std::string holds;
  const auto close = [&] {
    // Turns the case being collected into one more alternative. Open and Close have to stay
    // paired, so it does nothing when no case is open.
    if (open) cases = Either(cases, Guarded(holds, Close()));
    open = false;
  };
  for (const Stmt* statement : body->body()) {
    if (const auto* label = dyn_cast<SwitchCase>(statement)) {
      close();
      Open();
      open = true;
      holds = "u";
      std::string values;
      const Stmt* inner = label;
      // Labels stacked on one statement are nested in the AST. case 1: case 2: on parameter 0
      // gives "(p0=1|p0=2)"; a default among them, or a value that can't be told, makes the whole
      // condition unknown.
      while (const auto* nested = dyn_cast<SwitchCase>(inner)) {
        if (const auto* one = dyn_cast<CaseStmt>(nested)) {
          const std::string atom = Equals(on, one->getLHS());
          values = values.empty() || atom == "u" || values == "u" ? (values.empty() ? atom : "u")
                                                                  : "(" + values + "|" + atom + ")";
        } else {
          values = "u";
        }
        inner = nested->getSubStmt();
      }
      holds = values.empty() ? "u" : values;
      Walk(inner, inLoop);
      continue;
    }
    if (!open) continue;  // never reached
    Walk(statement, inLoop);
  }
  // The last case has no label after it that would close it.
  close();
  Put(cases);
}

// Handles one statement or expression for the current owner; inLoop tells whether it stands in a
// loop of that owner. Statements that choose or repeat return early, as they put their own formula
// parts. Calls, constructions, deletes and temporaries add their edges and then go on to their
// children.
void Collector::Walk(const Stmt* statement, bool inLoop) {
  if (statement == nullptr) return;
  if (const auto* lambda = dyn_cast<LambdaExpr>(statement)) return Lambda(lambda, inLoop);
  if (const auto* block = dyn_cast<CompoundStmt>(statement)) return Sequence(block, inLoop);
  if (const auto* choice = dyn_cast<IfStmt>(statement)) {
    Walk(choice->getInit(), inLoop);
    Walk(choice->getConditionVariableDeclStmt(), inLoop);
    Walk(choice->getCond(), inLoop);
    return Branches(choice->getCond(), choice->getThen(), choice->getElse(), inLoop);
  }
  if (const auto* choice = dyn_cast<AbstractConditionalOperator>(statement)) {
    Walk(choice->getCond(), inLoop);
    return Branches(choice->getCond(), choice->getTrueExpr(), choice->getFalseExpr(), inLoop);
  }
  if (const auto* choice = dyn_cast<SwitchStmt>(statement)) return Switch(choice, inLoop);
  if (const auto* binary = dyn_cast<BinaryOperator>(statement); binary && binary->getOpcode() == BO_Assign) {
    // A callable stored in a member or a table (a function's address, a lambda kept in a pointer).
    std::string key;
    const ParmVarDecl* parameter = nullptr;
    // A built-in assignment, as to a function pointer. The code goes on to walk both sides, where
    // the callable stored is already consumed.
    const std::string storage = StorageOf(binary->getLHS());
    if (!storage.empty() && Callable(binary->getRHS(), key, parameter)) {
      if (parameter == nullptr)
        Store(storage, key, binary->getBeginLoc());
      else
        Parameter(parameter, Reach::kParameterKept, inLoop, binary->getBeginLoc());
    }
  }
  if (const auto* binary = dyn_cast<BinaryOperator>(statement); binary && binary->isLogicalOp()) {
    // The right side runs only when the left doesn't decide.
    Walk(binary->getLHS(), inLoop);
    // For && the right side runs when the left holds, for || when it doesn't: save && Write(),
    // with save as boolean parameter 0, gives "?[!p0=0](e0)".
    const std::string left = Condition(binary->getLHS());
    Open();
    Walk(binary->getRHS(), inLoop);
    Put(Guarded(binary->getOpcode() == BO_LAnd ? left : Not(left), Close()));
    return;
  }
  if (const auto* loop = dyn_cast<ForStmt>(statement)) {
    // Runs once, so it is walked with the loop flag of the code around.
    Walk(loop->getInit(), inLoop);
    return Loop({loop->getConditionVariableDeclStmt(), loop->getCond(), loop->getInc(), loop->getBody()});
  }
  if (const auto* loop = dyn_cast<CXXForRangeStmt>(statement)) {
    Walk(loop->getInit(), inLoop);
    Walk(loop->getRangeInit(), inLoop);
    // The rows of a table of callables, one by one.
    if (const std::string storage = StorageOf(loop->getRangeInit()); !storage.empty() && !owners_.empty())
      owners_.back().storageVariables[loop->getLoopVariable()] = storage;
    return Loop({loop->getLoopVarStmt(), loop->getBody()});
  }
  if (const auto* loop = dyn_cast<WhileStmt>(statement))
    return Loop({loop->getConditionVariableDeclStmt(), loop->getCond(), loop->getBody()});
  // The body comes before the condition, in the order they run.
  if (const auto* loop = dyn_cast<DoStmt>(statement)) return Loop({loop->getBody(), loop->getCond()});
  if (const auto* list = dyn_cast<InitListExpr>(statement)) {
    const CXXRecordDecl* record = list->getType()->getAsCXXRecordDecl();
    // Picked out by the type's full name, so a renamed struct would silently leave the graph
    // without runs.
    if (record != nullptr && record->getQualifiedNameAsString() == "kivtest::failures::Operation")
      return Run(list, inLoop);
  }
  if (const auto* call = dyn_cast<CallExpr>(statement)) {
    Call(call, inLoop);
  } else if (const auto* construct = dyn_cast<CXXConstructExpr>(statement)) {
    Construct(construct, inLoop);
  } else if (const auto* destroy = dyn_cast<CXXDeleteExpr>(statement)) {
    if (const CXXRecordDecl* record = destroy->getDestroyedType()->getAsCXXRecordDecl())
      if (record->hasDefinition()) Destroy(record->getDestructor(), inLoop, destroy->getBeginLoc(), false);
  } else if (const auto* temporary = dyn_cast<CXXBindTemporaryExpr>(statement)) {
    // A temporary's class is known exactly, so its destructor isn't dispatched.
    Destroy(temporary->getTemporary()->getDestructor(), inLoop, temporary->getBeginLoc(), true);
  } else if (const auto* declarations = dyn_cast<DeclStmt>(statement)) {
    for (const Decl* declaration : declarations->decls()) {
      if (const auto* record = dyn_cast<CXXRecordDecl>(declaration)) {
        // A class of the function's own: its members are functions of their own.
        std::vector<Owner> outer;
        // The methods aren't part of the code around them; with the owners left in place, their
        // names could be looked up there. Finder doesn't enter bodies, so this is where they are
        // reached.
        outer.swap(owners_);
        for (const CXXMethodDecl* method : record->methods()) Function(method);
        owners_.swap(outer);
        continue;
      }
      const auto* variable = dyn_cast<VarDecl>(declaration);
      if (variable == nullptr) continue;
      if (const Expr* init = Unwrap(variable->getInit()); init && isa<LambdaExpr>(init) && !owners_.empty()) {
        // Remembers the variable so that later calls through it lead to the lambda. Both lines
        // must precede the walk of the initializer: it then records the lambda's body without an
        // edge for being kept.
        owners_.back().lambdaVariables[variable] = LambdaKey(init->getBeginLoc());
        consumed_.insert(init);
      }
      Walk(variable->getInit(), inLoop);
      // A local variable that stands for a storage of callables or one of its rows.
      if (variable->hasLocalStorage() && !owners_.empty() && !owners_.back().lambdaVariables.count(variable))
        if (const std::string storage = StorageOf(variable->getInit()); !storage.empty())
          owners_.back().storageVariables[variable] = storage;
      // The destructor's edge is put at the declaration, although it runs when the scope ends. A
      // reference destroys nothing itself; a temporary bound to it is met in the initializer.
      if (variable->hasLocalStorage() && !variable->getType()->isReferenceType())
        if (const CXXRecordDecl* record = variable->getType()->getAsCXXRecordDecl())
          if (record->hasDefinition())
            Destroy(record->getDestructor(), inLoop, variable->getLocation(), true);
    }
    return;
  } else if (const auto* reference = dyn_cast<DeclRefExpr>(statement)) {
    // A callable used other than by a call or an argument: kept somewhere the graph can't follow.
    if (!consumed_.count(reference)) {
      std::string key;
      const ParmVarDecl* parameter = nullptr;
      if (Callable(reference, key, parameter)) {
        if (parameter != nullptr) {
          if (Owner* owner = OwnerOfParameter(parameter)) {
            Edge edge;
            edge.reach = Reach::kParameterKept;
            edge.inLoop = inLoop;
            edge.index = static_cast<int>(parameter->getFunctionScopeIndex());
            edge.site = Site(reference->getBeginLoc());
            AddTo(owner->node, std::move(edge));
          }
        } else {
          Add(Kept(), key, inLoop, reference->getBeginLoc());
        }
      }
    }
    return;
  }
  // Null children, such as the missing parts of a statement, end at the first line of Walk.
  for (const Stmt* child : statement->children()) Walk(child, inLoop);
}

void Collector::Function(const FunctionDecl* function) {
  // A lambda's body is left to Lambda, which reaches it where it is written and knows the owners
  // around it. Declarations without a body are passed over, so the node is placed where the
  // definition is.
  if (IsLambdaCall(function) || !function->doesThisDeclarationHaveABody() || function->getBody() == nullptr)
    return;
  if (!InScope(function->getLocation())) return;
  kivwrites::Function* node = NodeOf(function);
  const auto* method = dyn_cast<CXXMethodDecl>(function);
  if (method != nullptr)
    for (const CXXMethodDecl* overridden : method->overridden_methods()) {
      // Recorded before the test for a second visit; AddTo drops the repetition.
      Edge edge;
      edge.reach = Reach::kOverrides;
      edge.target = KeyOf(overridden);
      AddTo(node, std::move(edge));
    }
  // Each declaration once (a template's instantiations are walked each, for their calls).
  if (!walked_.insert(function).second) return;
  Owner owner;
  owner.node = node;
  owner.function = function;
  owner.begin = sm_.getExpansionLoc(function->getBeginLoc());
  owner.end = sm_.getExpansionLoc(function->getEndLoc());
  owners_.push_back(std::move(owner));
  Open();
  if (const auto* constructor = dyn_cast<CXXConstructorDecl>(function))
    for (const CXXCtorInitializer* init : constructor->inits()) {
      // Initializers the code doesn't spell are skipped. A member's default one belongs to the
      // member and is handled by Field.
      if (!init->isWritten()) continue;
      // A member given a callable holds it: a call of the member is charged to its caller.
      const FieldDecl* field = init->getMember();
      std::string key;
      const ParmVarDecl* parameter = nullptr;
      if (field != nullptr && MayHoldACallable(field->getType()) && InScope(field->getLocation()) &&
          Callable(init->getInit(), key, parameter)) {
        if (parameter == nullptr) {
          const std::string storage = StorageKey(field);
          // StorageOf isn't asked here, so the member is entered by hand; Store would otherwise
          // drop the callable.
          storages_.emplace(storage, field);
          Store(storage, key, init->getSourceLocation());
        } else {
          // Which callable comes in depends on the caller, so the constructor just tells that it
          // keeps its parameter.
          Parameter(parameter, Reach::kParameterKept, false, init->getSourceLocation());
        }
      }
      Walk(init->getInit(), false);
    }
  Walk(function->getBody(), false);
  Keep(Close());
  owners_.pop_back();
}

void Collector::Keep(const std::string& formula) {
  std::vector<std::string>& formulas = owners_.back().node->formulas;
  // "S()" says that the function was walked and calls nothing, which differs from having no
  // formula at all. It must run while the owner is still on the stack.
  const std::string kept = formula.empty() ? "S()" : formula;
  if (std::find(formulas.begin(), formulas.end(), kept) == formulas.end()) formulas.push_back(kept);
}

// Gives copies in the order of their keys, which makes the order repeatable. It belongs after the
// last declaration, since a function further down can still store a callable in a member or table
// seen earlier.
std::vector<kivwrites::Function> Collector::Result() const {
  std::vector<kivwrites::Function> functions;
  for (const auto& [key, node] : nodes_) {
    functions.push_back(node);
    if (node.kind != 's') continue;
    // A call of a storage calls one of its callables.
    std::string either;
    for (std::size_t i = 0; i < node.edges.size(); ++i)
      if (node.edges[i].reach == Reach::kStores)
        either += (either.empty() ? "" : ",") + ("e" + std::to_string(i));
    // Replaces whatever the walk left: stored callables at edges 0 and 1 give "A(e0,e1)", and a
    // storage without one gives "S()".
    functions.back().formulas = {either.empty() ? "S()" : "A(" + either + ")"};
  }
  return functions;
}

class Finder : public RecursiveASTVisitor<Finder> {
 public:
  explicit Finder(Collector& collector) : collector_(collector) {}
  // Without this the visitor would show a template's pattern alone, where calls that depend on its
  // parameters have no callee yet.
  bool shouldVisitTemplateInstantiations() const { return true; }
  // Bodies are the collector's: it walks them in order, with their loops and their lambdas.
  bool TraverseStmt(Stmt*) { return true; }
  bool VisitFunctionDecl(FunctionDecl* function) {
    collector_.Function(function);
    return true;
  }
  bool VisitFieldDecl(FieldDecl* field) {
    collector_.Field(field);
    return true;
  }
  bool VisitVarDecl(VarDecl* variable) {
    collector_.Variable(variable);
    return true;
  }

 private:
  Collector& collector_;
};

class Consumer : public ASTConsumer {
 public:
  Consumer(TranslationUnitCalls& out, std::string root) : out_(out), root_(std::move(root)) {}
  void HandleTranslationUnit(ASTContext& context) override {
    Collector collector(context, root_);
    Finder finder(collector);
    const SourceManager& sm = context.getSourceManager();
    for (Decl* declaration : context.getTranslationUnitDecl()->decls()) {
      const SourceLocation at = sm.getExpansionLoc(declaration->getLocation());
      // Skipping system headers here saves walking their declarations; the Collector's own test of
      // the path still sorts out other headers outside the tree.
      if (at.isInvalid() || sm.isInSystemHeader(at)) continue;
      finder.TraverseDecl(declaration);
    }
    // Asked once the loop is through, when the storages have all their callables.
    out_.functions = collector.Result();
    // This list isn't limited to the tree, so it can name system headers as well.
    for (auto file = sm.fileinfo_begin(); file != sm.fileinfo_end(); ++file)
      out_.files.push_back(file->getFirst()->getName().str());
  }

 private:
  TranslationUnitCalls& out_;
  std::string root_;
};

class Action : public ASTFrontendAction {
 public:
  Action(TranslationUnitCalls& out, std::string root) : out_(out), root_(std::move(root)) {}
  std::unique_ptr<ASTConsumer> CreateASTConsumer(CompilerInstance&, llvm::StringRef) override {
    return std::make_unique<Consumer>(out_, root_);
  }

 private:
  TranslationUnitCalls& out_;
  std::string root_;
};

// The tool calls create for its run, and the reference to the result goes from here through the
// action to the consumer. The result must therefore outlive the run; it is a local variable of
// CallsOf, which waits for it.
class Factory : public tooling::FrontendActionFactory {
 public:
  Factory(TranslationUnitCalls& out, std::string root) : out_(out), root_(std::move(root)) {}
  std::unique_ptr<FrontendAction> create() override { return std::make_unique<Action>(out_, root_); }

 private:
  TranslationUnitCalls& out_;
  std::string root_;
};

// Keeps the first error, and nothing else.
class FirstError : public DiagnosticConsumer {
 public:
  void HandleDiagnostic(DiagnosticsEngine::Level level, const Diagnostic& info) override {
    // The base class counts warnings and errors, and that count must go on even for messages that
    // aren't kept.
    DiagnosticConsumer::HandleDiagnostic(level, info);
    // Fatal errors rank above Error and pass too. Once a text is kept, later messages are ignored.
    if (level < DiagnosticsEngine::Error || !text.empty()) return;
    llvm::SmallString<256> message;
    info.FormatDiagnostic(message);
    if (info.getLocation().isValid() && info.hasSourceManager()) {
      const SourceManager& sm = info.getSourceManager();
      const PresumedLoc at = sm.getPresumedLoc(info.getLocation());
      // Puts file and line before the message, as in "a.cpp:12: ". An error without a place is
      // kept as the bare message.
      if (at.isValid()) text = std::string(at.getFilename()) + ":" + std::to_string(at.getLine()) + ": ";
    }
    text += message.str().str();
  }
  std::string text;
};

}  // namespace

// Functions may be filled in part when the unit has errors, so a caller has to look at the error
// text before it relies on them.
TranslationUnitCalls CallsOf(const TranslationUnit& unit, const std::string& sourceRoot,
                             const std::string& resourceDir) {
  TranslationUnitCalls out;
  std::vector<std::string> args = unit.args;
  // Added behind the unit's own arguments: parse without making output, and silence warnings. The
  // resource directory is where Clang finds its own headers, such as stddef.h.
  args.push_back("-fsyntax-only");
  args.push_back("-w");
  args.push_back("-resource-dir=" + resourceDir);
  // The fixed database supplies the compiler's name and the file itself, so the unit's arguments
  // should hold the options alone.
  tooling::FixedCompilationDatabase database(unit.directory, args);
  // A file system of its own: the tool moves its working directory to the unit's, which must not move the
  // process's (the other units are read at the same time).
  tooling::ClangTool tool(database, {unit.file}, std::make_shared<PCHContainerOperations>(),
                          llvm::vfs::createPhysicalFileSystem());
  // The tool doesn't take ownership, so this has to live until the run is over.
  FirstError errors;
  tool.setDiagnosticConsumer(&errors);
  Factory factory(out, sourceRoot);
  const int status = tool.run(&factory);
  out.error = errors.text;
  // A run can fail without a diagnostic; the error must still not be empty, as it is how a caller
  // learns of the failure.
  if (status != 0 && out.error.empty()) out.error = unit.file + ": the compiler could not read it";
  return out;
}

}  // namespace kivwrites
