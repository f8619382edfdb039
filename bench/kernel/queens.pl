% n-queens, all solutions: the same model and labelling as the kernel's
% benchmark (pairwise disequalities, leftmost variable, smallest value).
queens(N, Qs) :-
    length(Qs, N),
    N1 is N - 1,
    fd_domain(Qs, 0, N1),
    safe(Qs),
    fd_labeling(Qs).

safe([]).
safe([Q|Qs]) :- no_attack(Q, Qs, 1), safe(Qs).

no_attack(_, [], _).
no_attack(Q, [Q1|Qs], D) :-
    Q #\= Q1, Q + D #\= Q1, Q - D #\= Q1,
    D1 is D + 1,
    no_attack(Q, Qs, D1).

count(N, C) :- g_assign(cnt, 0),
    ( queens(N, _), g_read(cnt, X), X1 is X + 1, g_assign(cnt, X1), fail ; true ),
    g_read(cnt, C).

run(N) :-
    statistics(cpu_time, [T0, _]),
    count(N, C),
    statistics(cpu_time, [T1, _]),
    T is T1 - T0,
    format("queens ~d solutions ~d ms ~d~n", [N, C, T]).
