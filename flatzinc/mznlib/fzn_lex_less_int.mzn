% Strict lexicographic order, taken natively.
predicate fzn_lex_less_int(array [int] of var int: x, array [int] of var int: y);
