% Counting: c neq-relates to the number of x[i] = y, taken natively.
predicate fzn_count_neq(array [int] of var int: x, var int: y, var int: c);
