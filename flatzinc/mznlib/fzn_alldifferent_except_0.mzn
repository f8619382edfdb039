% All-different except 0, taken natively.
predicate fzn_alldifferent_except_0(array [int] of var int: vs);
