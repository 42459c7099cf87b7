#!/usr/bin/env python3
"""Unity batches for one target: which .cpp files are compiled together (cmake/TavrinUnity.cmake).

Reads the target's sources (one absolute path a line) from --list, writes one file a batch,
<out>/batch_<n>.cpp, that includes its sources by a path relative to itself, and prints the
files to compile: the batches, then the files compiled on their own.

Two files share a batch only when, in the order the batch includes them, neither changes
how the other compiles. A name that a file declares at namespace scope with internal
linkage (anonymous namespace, static, const/constexpr, or a class, enum or alias defined
in the .cpp), and a macro it defines, reach only the lines below them; so:
- a file that names such a name of another file unqualified (a local that would shadow
  it, a call that could bind to it) comes above that file, and so does a file reading a
  project header that names it; when both files name a name of the other, or both declare
  it, they go to different batches;
- a project header that one file reads and the other does not may not declare at
  namespace scope a name of the other (in either order one would rebind the other);
- files with a file-scope `using namespace` come below those without, and two files with
  different directives go to different batches, as do a file with one and a file reading a
  header that declares at namespace scope a name the first uses from its own headers;
- a file with a file-level #pragma (a diagnostic) comes last, one such file a batch.
A file that sets #define or #pragma above one of its project #includes (it could configure
that header, which an earlier file of the batch may have read already) is compiled on its
own, as are those that the CMake list TAVRIN_UNITY_ALONE names.
The scan is textual and errs towards separating files; a batch it gets wrong shows as a
compile error in build/.../unity/: name the file in TAVRIN_UNITY_ALONE.

Stability: each file has a home batch from a consistent hash of its path (jump hash), so
adding a file changes its own batch, and changing the count of batches moves about one
batch's worth of files; a file that cannot join its home batch (full, or in conflict)
goes to the next one.
"""
import argparse
import hashlib
import json
import os
import re
import sys

KEYWORDS = set("""
    alignas alignof auto bool break case catch char class concept const consteval constexpr
    constinit continue decltype default delete do double else enum explicit extern false final
    float for friend if inline int long mutable namespace new noexcept nullptr operator override
    private protected public requires return short signed sizeof static static_assert struct switch
    template this throw true try typedef typename union unsigned using virtual void volatile while
""".split())

LITERALS = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
PREPROCESSOR = re.compile(r'^[ \t]*#.*?(?:\\\n.*?)*$', re.M)
DEFINE = re.compile(r'^[ \t]*#[ \t]*define[ \t]+(\w+)', re.M)
# Changed whenever what scan() records changes, so that a cache from before is read anew.
SCAN_VERSION = 5

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)
PRAGMA = re.compile(r'^[ \t]*#[ \t]*pragma[ \t]+(.*)$', re.M)
UNQUALIFIED = re.compile(r'(\.|->|::)?\s*\b([A-Za-z_]\w*)')
TYPE = re.compile(r'^(?:(?:static|inline|constexpr|const|extern)\s+)*'
                  r'(struct|class|union|enum(?:\s+class|\s+struct)?)\s+(?:alignas\s*\([^)]*\)\s+)?(\w+)(\s*::)?')
INTERNAL = re.compile(r'^(?:static|constexpr|const|inline\s+constexpr|inline\s+const)\b')


def strip_templates(text):
    previous = None
    while previous != text:
        previous = text
        text = re.sub(r'<[^<>]*>', '', text)
    return text


def declared_name(statement, in_anonymous, is_definition, names, enums):
    """Adds to names the name that a namespace-scope statement declares with internal linkage."""
    statement = re.sub(r'\s+', ' ', statement).strip()
    statement = re.sub(r'^template\s*<.*?>\s*', '', statement)
    if not statement or statement.startswith('using namespace') or statement.startswith('static_assert'):
        return None
    match = re.match(r'^using (\w+)\s*=', statement)
    if match:
        names.add(match.group(1))
        return None
    match = re.match(r'^using (?:typename )?[\w:]*::(\w+)$', statement)
    if match:
        # A using-declaration brings the name into this namespace of the whole batch.
        names.add(match.group(1))
        return None
    if statement.startswith('using ') or statement.startswith('friend '):
        return None
    match = re.match(r'^typedef\b.*?(\w+)\s*(?:\[[^\]]*\])?$', statement)
    if match:
        names.add(match.group(1))
        return None
    match = TYPE.match(statement)
    if match:
        if not match.group(3) and (in_anonymous or is_definition):
            names.add(match.group(2))
            if is_definition and match.group(1) == 'enum':
                return 'enum'
        return None
    if not (in_anonymous or INTERNAL.match(statement)):
        return None
    head = re.match(r'^(.*?)(?:\(|=|\[|\{|$)', statement).group(1)
    tokens = re.findall(r'[\w:~]+', strip_templates(head))
    found = [tokens[-1]] if tokens else []
    # Further declarators of the same statement: "const Colour a (1), b (2), c = d;".
    flat = strip_templates(statement)
    previous = None
    while previous != flat:
        previous = flat
        flat = re.sub(r'\([^()]*\)|\{[^{}]*\}|\[[^\[\]]*\]', '', flat)
    for declarator in flat.split(',')[1:]:
        more = re.findall(r'[\w:~]+', declarator.split('=')[0])
        if more:
            found.append(more[-1])
    for name in found:
        if '::' not in name and name not in KEYWORDS and not name.startswith('operator'):
            names.add(name)
    return None


def namespace_names(code, every):
    """The names that code declares at namespace scope, and its file-scope using-directives.

    every: all such names (a header's); otherwise those with internal linkage alone."""
    names = set()
    using = set()
    stack = []          # one entry per open brace: 'ns', 'anon', 'enum' or 'block'
    start = 0
    for match in re.finditer(r'[{};]', code):
        token = match.group(0)
        statement = code[start:match.start()]
        start = match.end()
        at_namespace = all(kind in ('ns', 'anon') for kind in stack)
        in_anonymous = every or 'anon' in stack
        if token == '{':
            kind = 'block'
            if at_namespace:
                s = statement.strip()
                ns = re.match(r'^(?:inline\s+)?namespace\b\s*([\w:]*)\s*$', s)
                if ns:
                    kind = 'ns' if ns.group(1) else 'anon'
                elif re.match(r'^extern\s*""\s*$', s):
                    kind = 'ns'
                elif declared_name(s, in_anonymous, True, names, None) == 'enum':
                    kind = 'enum'
            stack.append(kind)
        elif token == '}':
            if stack and stack[-1] == 'enum':
                # The enumerators of an unscoped enum are names of the enclosing scope.
                body = statement
                for item in body.split(','):
                    item = item.strip()
                    enumerator = re.match(r'^(\w+)', item)
                    if enumerator:
                        names.add(enumerator.group(1))
            if stack:
                stack.pop()
        else:
            if stack and stack[-1] == 'enum':
                start = match.start()   # a ';' inside an enum body does not happen; keep the text
                continue
            if at_namespace:
                s = re.sub(r'\s+', ' ', statement).strip()
                directive = re.match(r'^using namespace ([\w:]+)$', s)
                if directive:
                    using.add(directive.group(1))
                else:
                    declared_name(s, in_anonymous, False, names, None)
    return names, using


def scan(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        text = f.read()
    macros = set(DEFINE.findall(text))
    includes = INCLUDE.findall(text)
    # A #define or #pragma ahead of the file's last project #include could change how that
    # header compiles, which it would not when an earlier file of the batch read it first.
    last_include = max((m.end() for m in INCLUDE.finditer(text)), default=0)
    early_define = any(m.start() < last_include for m in DEFINE.finditer(text))
    directives = [m for m in PRAGMA.finditer(text)
                  if not re.match(r'(once|GCC unroll|GCC ivdep|unroll)\b', m.group(1).strip())]
    early_pragma = any(m.start() < last_include for m in directives)
    code = LITERALS.sub(lambda m: ' ' if m.group(0).startswith('/') else '""', text)
    code = PREPROCESSOR.sub('', code)
    words = set(m.group(2) for m in UNQUALIFIED.finditer(code) if not m.group(1))

    names, using = namespace_names(code, False)
    return {
        'names': sorted(names | macros),
        'words': sorted(words),
        'using': sorted(using),
        'alone': early_define or early_pragma,
        # A file-level #pragma (a diagnostic) reaches every line after it: such a file is
        # the last of its batch.
        'last': bool(directives),
        'includes': includes,
    }


def scan_header(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        text = f.read()
    code = PREPROCESSOR.sub('', LITERALS.sub(lambda m: ' ' if m.group(0).startswith('/') else '""', text))
    decls, _ = namespace_names(code, True)
    return {'words': sorted(set(re.findall(r'\b[A-Za-z_]\w*', code))),
            'decls': sorted(decls | set(DEFINE.findall(text))),
            'includes': INCLUDE.findall(text)}


def jump_hash(key, buckets):
    """Lamping and Veach's jump consistent hash of a 64-bit key into [0, buckets)."""
    b, j = -1, 0
    while j < buckets:
        b = j
        key = (key * 2862933555777941757 + 1) & 0xFFFFFFFFFFFFFFFF
        j = int((b + 1) * (float(1 << 31) / float((key >> 33) + 1)))
    return b


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--list', required=True)
    parser.add_argument('--source-dir', required=True)
    parser.add_argument('--out', required=True)
    parser.add_argument('--batch', type=int, required=True)
    parser.add_argument('--cache', required=True)
    parser.add_argument('--alone', default='')
    parser.add_argument('--include-dirs', default='')
    args = parser.parse_args()

    with open(args.list, encoding='utf-8') as f:
        sources = sorted(line.strip() for line in f if line.strip())
    alone_patterns = [re.compile(p) for p in args.alone.split(';') if p]

    try:
        with open(args.cache, encoding='utf-8') as f:
            cache = json.load(f)
    except (OSError, ValueError):
        cache = {}
    info = {}
    for path in sources:
        stat = os.stat(path)
        stamp = [stat.st_mtime_ns, stat.st_size]
        entry = cache.get(path)
        if not entry or entry.get('stamp') != stamp or entry.get('version') != SCAN_VERSION:
            entry = scan(path)
            entry['stamp'] = stamp
            entry['version'] = SCAN_VERSION
        info[path] = entry
    os.makedirs(os.path.dirname(args.cache), exist_ok=True)

    # The project headers each file reads, directly or not: a name of one file clashes
    # with a declaration that another file's headers bring into the batch.
    include_dirs = [d for d in args.include_dirs.split(';') if d]
    headers = {}

    def resolve(name, including):
        for folder in [os.path.dirname(including)] + include_dirs:
            candidate = os.path.normpath(os.path.join(folder, name))
            if os.path.isfile(candidate):
                return candidate
        return None

    def header(path):
        if path not in headers:
            stat = os.stat(path)
            stamp = [stat.st_mtime_ns, stat.st_size]
            entry = cache.get(path)
            if not entry or entry.get('stamp') != stamp or entry.get('version') != SCAN_VERSION:
                entry = scan_header(path)
                entry['stamp'] = stamp
                entry['version'] = SCAN_VERSION
            headers[path] = entry
        return headers[path]

    def closure(path, includes):
        seen = set()
        todo = [(name, path) for name in includes]
        while todo:
            name, including = todo.pop()
            found = resolve(name, including)
            if found and found not in seen:
                seen.add(found)
                todo.extend((n, found) for n in header(found)['includes'])
        return seen

    read = {p: closure(p, e.get('includes', [])) for p, e in info.items()}
    with open(args.cache + '.tmp', 'w', encoding='utf-8') as f:
        json.dump(dict(info, **headers), f)
    os.replace(args.cache + '.tmp', args.cache)
    header_words = {h: set(e['words']) for h, e in headers.items()}
    header_decls = {h: set(e.get('decls', ())) for h, e in headers.items()}

    sets = {p: (set(e['names']), set(e['words']), tuple(e['using'])) for p, e in info.items()}

    # For each file, the headers that name (or declare) one of its names.
    naming, declaring = {}, {}
    for h in headers:
        for word in header_words[h]:
            naming.setdefault(word, set()).add(h)
        for word in header_decls[h]:
            declaring.setdefault(word, set()).add(h)
    named_by = {p: set().union(*(naming.get(n, ()) for n in sets[p][0])) for p in info}
    declared_by = {p: set().union(*(declaring.get(n, ()) for n in sets[p][0])) for p in info}

    def brought(a, b):
        """True when a header that b reads and a does not names a name of a: that header
        must come before a, so b does."""
        return bool((named_by[a] & read[b]) - read[a])

    def clashes(a, b):
        """True when a header that b reads and a does not declares at namespace scope a
        name of a: in either order one would change how the other's code binds."""
        return bool((declared_by[a] & read[b]) - read[a])

    # For a file with a using-directive: the names it uses that its own headers declare at
    # namespace scope (among them those the directive brings in).
    pulled = {p: sets[p][1] & set().union(*(header_decls[h] for h in read[p]))
              for p in info if sets[p][2]}

    def ambiguous(a, b):
        """True when a has a using-directive and a header that b reads and a does not
        declares at namespace scope a name that a uses from its own headers: the name
        would become ambiguous in a."""
        if not sets[a][2]:
            return False
        return any(not pulled[a].isdisjoint(header_decls[h]) for h in read[b] - read[a])

    def conflict(a, b):
        """True when a and b cannot share a batch in either order."""
        names_a, words_a, using_a = sets[a]
        names_b, words_b, using_b = sets[b]
        if using_a and using_b and using_a != using_b:
            return True
        if ambiguous(a, b) or ambiguous(b, a):
            return True
        if info[a].get('last') and info[b].get('last'):
            return True
        if clashes(a, b) or clashes(b, a):
            return True
        return must_precede(a, b) and must_precede(b, a)

    def must_precede(a, b):
        """True when a has to come before b in a batch that holds both.

        A name that b declares at namespace scope is unseen by a file above it, so a file
        that names it (its own local, member or call) goes first; likewise a macro of b."""
        if not sets[b][0].isdisjoint(sets[a][1]) or brought(b, a):
            return True
        if sets[b][2] and not sets[a][2]:
            return True     # a using-directive reaches no file above it
        return bool(info[b].get('last')) and not info[a].get('last')

    def ordered(members):
        """The members in an order that keeps every must_precede, or None when none does."""
        pending = sorted(members)
        result = []
        while pending:
            ready = [m for m in pending if not any(must_precede(o, m) for o in pending if o != m)]
            if not ready:
                return None
            result.append(ready[0])
            pending.remove(ready[0])
        return result

    alone = []
    batched = []
    for path in sources:
        relative = os.path.relpath(path, args.source_dir).replace(os.sep, '/')
        if info[path]['alone'] or any(p.search(relative) for p in alone_patterns):
            alone.append(path)
        else:
            batched.append(path)

    size = max(1, args.batch)
    # Some room to spare in each batch (seven eighths full on average), so that a file in
    # conflict with its home batch usually finds the next one open.
    count = max(1, -(-len(batched) * 8 // (size * 7)))
    batches = [[] for _ in range(count)]
    # The files that clash with most others are placed first, while every batch is open
    # to them; the rest fit around them.
    degree = {p: sum(conflict(p, q) for q in batched if q != p) for p in batched}
    for path in sorted(batched, key=lambda p: (-degree[p], p)):
        relative = os.path.relpath(path, args.source_dir).replace(os.sep, '/')
        key = int.from_bytes(hashlib.md5(relative.encode()).digest()[:8], 'little')
        home = jump_hash(key, count)
        for step in range(len(batches)):
            candidate = batches[(home + step) % count] if step < count else batches[step]
            if (len(candidate) < size and not any(conflict(path, other) for other in candidate)
                    and ordered(candidate + [path]) is not None):
                candidate.append(path)
                break
        else:
            batches.append([path])

    os.makedirs(args.out, exist_ok=True)
    wanted = set()
    outputs = []
    for index, members in enumerate(batches):
        if not members:
            continue
        if len(members) == 1:
            outputs.append(members[0])
            continue
        members = ordered(members)
        unity = os.path.join(args.out, 'batch_%d.cpp' % index)
        content = '// Generated by cmake/unity_batches.py: one unity batch.\n' + ''.join(
            '#include "%s"\n' % os.path.relpath(p, args.out).replace(os.sep, '/') for p in members)
        try:
            with open(unity, encoding='utf-8') as f:
                old = f.read()
        except OSError:
            old = None
        if old != content:
            with open(unity, 'w', encoding='utf-8') as f:
                f.write(content)
        wanted.add(os.path.basename(unity))
        outputs.append(unity)
    for name in os.listdir(args.out):
        if name.startswith('batch_') and name not in wanted:
            os.remove(os.path.join(args.out, name))
    sys.stdout.write(';'.join(outputs + alone))


if __name__ == '__main__':
    main()
